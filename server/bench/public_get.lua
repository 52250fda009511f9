-- wrk script of the public GET figure: the path of the URL, again and again
-- on each kept connection. A reply counts as failed unless it is HTTP 200.
-- Prints the same summary line as load_mix.lua.
--
--   wrk -s public_get.lua https://HOST:PORT/PATH

dofile((debug.getinfo(1, "S").source:match("^@(.*[/\\])") or "") .. "wrk_common.lua")

function init(args)
  count_failures(false)
end
