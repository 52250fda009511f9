#pragma once

#include "pages/check_in/check_in_page_qr_code.h"

#include <QString>
#include <QWidget>

// What a link block is called: `name` ("climbersLink") gives the object
// names of its parts ("climbersLinkText", "climbersLinkQrCode" and
// "copyClimbersLinkButton"); `spoken` ("Climbers' link") names the address
// field for assistive technology, and the code "QR code of the climbers'
// link".
struct LinkNames {
    QString name;
    QString spoken;
};

// A link as a QR code: the check-in window's code, named for what it holds
// and a graphic for assistive technology.
class LinkQrCode : public QrCodeWidget {
    Q_OBJECT
public:
    LinkQrCode(const QString& link, const LinkNames& names, QWidget* parent = nullptr);
};

// An address to hand on (the climbers' link, the live results, a judge's
// link): its QR code (140 x 140) beside the address (read-only, selectable)
// over "Copy link", which puts the address on the clipboard and reads
// "Copied" for a moment (its accessible name changes with it, so a screen
// reader hears it).
class LinkWithQrCode : public QWidget {
    Q_OBJECT
public:
    static constexpr int kQrSide = 140;
    static constexpr int kCopiedMs = 2000;
    static constexpr int kAddressWidth = 340;

    LinkWithQrCode(const QString& link, const LinkNames& names, QWidget* parent = nullptr);
};
