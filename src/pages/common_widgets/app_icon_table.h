// The icons the application draws, one line each:
//   APP_ICON(name in AppIcon, font, glyph name, code point)
// Filled is the Material Icons font, Outlined is Material Icons Outlined; the
// glyph name is the font's ligature for the icon. The build reads this table
// (scripts/subset_icon_fonts.py) and ships only these glyphs of each font, so
// adding an icon is adding its line here.
// No include guard: included once per use, with APP_ICON defined.
APP_ICON(Check, Filled, "check", 0xe5ca)
APP_ICON(Cross, Filled, "close", 0xe5cd)   // also the close control
APP_ICON(Cancel, Filled, "cancel", 0xe5c9) // x in a filled circle
APP_ICON(Eye, Filled, "visibility", 0xe8f4)
APP_ICON(EyeOff, Filled, "visibility_off", 0xe8f5)
APP_ICON(Email, Outlined, "mail", 0xe158)
APP_ICON(Key, Filled, "vpn_key", 0xe0da)
APP_ICON(Logout, Filled, "logout", 0xe9ba)
APP_ICON(Person, Filled, "person", 0xe7fd)
APP_ICON(Add, Filled, "add", 0xe145)
APP_ICON(Edit, Filled, "edit", 0xe3c9)                     // pencil
APP_ICON(Delete, Outlined, "delete", 0xe872)               // bin
APP_ICON(Save, Filled, "save", 0xe161)                     // floppy disk
APP_ICON(Menu, Filled, "menu", 0xe5d2)                     // three bars
APP_ICON(ArrowDropDown, Filled, "arrow_drop_down", 0xe5c5) // small filled triangle
APP_ICON(ChevronDown, Filled, "expand_more", 0xe5cf)
APP_ICON(Pause, Filled, "pause", 0xe034)
APP_ICON(PlayOutline, Filled, "play_circle_outline", 0xe039)
APP_ICON(PlayArrowOutlined, Outlined, "play_arrow", 0xe037)
APP_ICON(GridView, Filled, "grid_view", 0xe9b0)
APP_ICON(RotateLeft, Filled, "rotate_left", 0xe419)
APP_ICON(Calendar, Filled, "calendar_today", 0xe935)
APP_ICON(BrokenImage, Filled, "broken_image", 0xe3ad)
APP_ICON(Flash, Filled, "flash_on", 0xe3e7) // lightning bolt
APP_ICON(CheckCircle, Filled, "check_circle", 0xe86c)
APP_ICON(CircleOutline, Outlined, "circle", 0xef4a) // a ring
APP_ICON(Download, Filled, "file_download", 0xe2c4) // arrow down onto a tray
APP_ICON(Print, Filled, "print", 0xe8ad)
APP_ICON(ContentCopy, Filled, "content_copy", 0xe14d) // two sheets, the copy action
