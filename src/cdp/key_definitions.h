#pragma once

#include <optional>
#include <vector>

#include <QJsonObject>
#include <QString>

namespace tavelin::cdp {

struct KeyDefinition
{
    QString key;
    QString code;
    QString text;
    int key_code = 0;
    int location = 0;
};

// The key of a name such as "Tab", "Enter", "a" or "Shift"; empty when unknown.
std::optional<KeyDefinition> key_definition(const QString &name);
// Modifier bit of a modifier key name (Alt 1, Control 2, Meta 4, Shift 8), 0 for other keys.
int modifier_bit(const QString &key);

// The Input.dispatchKeyEvent parameters that press `combination` ("Tab", "Shift+Tab") on the page
// keyboard. Throws std::invalid_argument naming an unknown key.
std::vector<QJsonObject> key_press_events(const QString &combination);

} // namespace tavelin::cdp
