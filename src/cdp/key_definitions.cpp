/*
 * Turns a key combination into the parameter objects that press it through Input.dispatchKeyEvent.
 * The combination is cut into tokens, each token is looked up as a key definition, and the
 * definitions become key-down events in the written order, then key-up events in reverse. The
 * modifier mask is carried from event to event, so the list only makes sense when it is sent whole
 * and in order. Nothing is sent from here, and no state is kept between calls but a constant
 * table.
 */
#include "cdp/key_definitions.h"

#include <stdexcept>

#include <QStringList>

namespace tavelin::cdp {

// Tries the table first, then the alias "Space", then derives ASCII letters and digits from the
// character itself. Names are case-sensitive: "tab" is not found.
std::optional<KeyDefinition> key_definition(const QString &name)
{
    static const KeyDefinition named[] = {
        { QStringLiteral("Tab"), QStringLiteral("Tab"), QString(), 9, 0 },
        { QStringLiteral("Enter"), QStringLiteral("Enter"), QStringLiteral("\r"), 13, 0 },
        { QStringLiteral("Escape"), QStringLiteral("Escape"), QString(), 27, 0 },
        { QStringLiteral("Backspace"), QStringLiteral("Backspace"), QString(), 8, 0 },
        { QStringLiteral("Delete"), QStringLiteral("Delete"), QString(), 46, 0 },
        { QStringLiteral("Home"), QStringLiteral("Home"), QString(), 36, 0 },
        { QStringLiteral("End"), QStringLiteral("End"), QString(), 35, 0 },
        { QStringLiteral("PageUp"), QStringLiteral("PageUp"), QString(), 33, 0 },
        { QStringLiteral("PageDown"), QStringLiteral("PageDown"), QString(), 34, 0 },
        { QStringLiteral("ArrowLeft"), QStringLiteral("ArrowLeft"), QString(), 37, 0 },
        { QStringLiteral("ArrowUp"), QStringLiteral("ArrowUp"), QString(), 38, 0 },
        { QStringLiteral("ArrowRight"), QStringLiteral("ArrowRight"), QString(), 39, 0 },
        { QStringLiteral("ArrowDown"), QStringLiteral("ArrowDown"), QString(), 40, 0 },
        { QStringLiteral(" "), QStringLiteral("Space"), QStringLiteral(" "), 32, 0 },
        { QStringLiteral("Shift"), QStringLiteral("ShiftLeft"), QString(), 16, 1 },
        { QStringLiteral("Control"), QStringLiteral("ControlLeft"), QString(), 17, 1 },
        { QStringLiteral("Alt"), QStringLiteral("AltLeft"), QString(), 18, 1 },
        { QStringLiteral("Meta"), QStringLiteral("MetaLeft"), QString(), 91, 1 },
    };
    for (const KeyDefinition &definition : named) {
        if (definition.key == name)
            return definition;
    }
    // 13 is the position of the " " row, counted from 0. A row inserted above it shifts the
    // position, and "Space" would then press another key.
    if (name == QLatin1String("Space"))
        return named[13];
    if (name.size() == 1) {
        const QChar c = name.at(0);
        // Upper and lower case are the same physical key: "a" and "A" both give code "KeyA" and
        // key code 65, while key and text keep the case asked for. The limit of 128 leaves out
        // letters such as Hangul, whose character number is no key code.
        if (c.isLetter() && c.unicode() < 128) {
            const QChar upper = c.toUpper();
            return KeyDefinition { name, QStringLiteral("Key") + upper, name, upper.unicode(), 0 };
        }
        // For a digit the character number serves as the key code: "7" gives "Digit7" and 55.
        if (c.isDigit() && c.unicode() < 128)
            return KeyDefinition { name, QStringLiteral("Digit") + c, name, c.unicode(), 0 };
    }
    return std::nullopt;
}

int modifier_bit(const QString &key)
{
    if (key == QLatin1String("Alt"))
        return 1;
    if (key == QLatin1String("Control"))
        return 2;
    if (key == QLatin1String("Meta"))
        return 4;
    if (key == QLatin1String("Shift"))
        return 8;
    return 0;
}

namespace {

QJsonObject key_down(const KeyDefinition &key, int modifiers)
{
    // In the protocol a keyDown with text also enters a character, while a rawKeyDown only reports
    // the key. So "a" and Enter (text "\r") go as keyDown, Tab and the arrows as rawKeyDown.
    return QJsonObject {
        { QStringLiteral("type"), key.text.isEmpty() ? QStringLiteral("rawKeyDown") : QStringLiteral("keyDown") },
        { QStringLiteral("modifiers"), modifiers },
        { QStringLiteral("windowsVirtualKeyCode"), key.key_code },
        { QStringLiteral("code"), key.code },
        { QStringLiteral("key"), key.key },
        { QStringLiteral("text"), key.text },
        { QStringLiteral("unmodifiedText"), key.text },
        { QStringLiteral("autoRepeat"), false },
        { QStringLiteral("location"), key.location },
        { QStringLiteral("isKeypad"), key.location == 3 },
    };
}

QJsonObject key_up(const KeyDefinition &key, int modifiers)
{
    return QJsonObject {
        { QStringLiteral("type"), QStringLiteral("keyUp") },
        { QStringLiteral("modifiers"), modifiers },
        { QStringLiteral("key"), key.key },
        { QStringLiteral("windowsVirtualKeyCode"), key.key_code },
        { QStringLiteral("code"), key.code },
        { QStringLiteral("location"), key.location },
    };
}

} // namespace

std::vector<QJsonObject> key_press_events(const QString &combination)
{
    QStringList tokens = combination.split(QLatin1Char('+'));
    // "Shift++" names the plus key itself.
    if (combination.endsWith(QLatin1String("++"))) {
        tokens.removeLast();
        tokens.last() = QStringLiteral("+");
    }
    std::vector<KeyDefinition> keys;
    // The whole combination is looked up before the first event is built, so an unknown name
    // throws instead of leaving a key held down. An empty combination gives one empty token and
    // throws too.
    for (const QString &token : tokens) {
        std::optional<KeyDefinition> key = key_definition(token);
        if (!key)
            throw std::invalid_argument(QStringLiteral("알 수 없는 키 이름: \"%1\"").arg(token).toStdString());
        keys.push_back(*key);
    }
    std::vector<QJsonObject> events;
    int modifiers = 0;
    for (const KeyDefinition &key : keys) {
        // The bit is set before the modifier's own key-down and cleared before its key-up.
        // "Shift+Tab" gives Shift down with 8, Tab down with 8, Tab up with 8, Shift up with 0.
        modifiers |= modifier_bit(key.key);
        events.push_back(key_down(key, modifiers));
    }
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
        modifiers &= ~modifier_bit(it->key);
        events.push_back(key_up(*it, modifiers));
    }
    return events;
}

} // namespace tavelin::cdp
