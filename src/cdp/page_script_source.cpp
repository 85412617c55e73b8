#include "cdp/page_script_source.h"

#include <QFile>

// Resources of a static library must be registered by hand.
static void register_injected_resources()
{
    Q_INIT_RESOURCE(injected);
}

namespace tavelin::cdp {

QString builtin_page_script_source()
{
    static const bool registered = (register_injected_resources(), true);
    (void)registered;
    QFile file(QStringLiteral(":/tavelin/page_script.js"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace tavelin::cdp
