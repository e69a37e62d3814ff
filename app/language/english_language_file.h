#pragma once
// English.ini is generated from the window tables: every key once (letter
// case aside), in the order the windows read them, with its English text.
#include <QByteArray>
#include <QStringList>

namespace lumivox {

// Every key the program reads, once each, in reading order.
QStringList LanguageKeys();
// The file's text, lines ended by CR LF.
QString EnglishLanguageText();
// The file as stored: UTF-8 with its byte-order mark.
QByteArray EnglishLanguageFileBytes();

}  // namespace lumivox
