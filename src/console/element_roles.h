#pragma once

#include <QString>

// The accessible roles by which the console's links, buttons and radio buttons are found.
namespace tavelin::role {

inline const QString link = QStringLiteral("link");
inline const QString button = QStringLiteral("button");
inline const QString radio = QStringLiteral("radio");

} // namespace tavelin::role
