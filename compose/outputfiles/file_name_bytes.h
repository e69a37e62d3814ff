#pragma once
// File names given as bytes (a command line's). They pass through the
// program as text, and bytes that are not UTF-8 would come out as another
// name: the tools refuse such a name, showing its bytes.
#include <QByteArray>
#include <string>

namespace lumivox {

bool IsUtf8Name(const QByteArray& Bytes);

// Bytes that are not UTF-8 shown as \xHH, the rest as they are.
std::string ShownNameBytes(const QByteArray& Bytes);

}  // namespace lumivox
