#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// The name offered for a file written out of the application: its parts
// made safe for a file name, joined with " - ", then the date as
// yyyy-MM-dd and the extension ("Spring Cup - Youth - 2026-05-01.csv").
// Characters that some system does not take in a file name (\ / : * ? " < >
// | and control characters, line breaks among them) become "_"; runs of
// spaces become one; spaces and dots are cut from both ends of a part (a
// leading dot hides a file, a trailing one is dropped on Windows); a part
// is cut to 60 characters; empty parts are left out.
QString exportFileName(const QStringList& parts, const QDate& date, const QString& extension);
