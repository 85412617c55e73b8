#include "cdp/selector_engine_source.h"

#include <QFile>

#ifdef TAVELIN_HAVE_INJECTED_QRC
// Resources of a static library must be registered by hand.
static void register_injected_resources()
{
    Q_INIT_RESOURCE(injected);
}
#endif

namespace tavelin::cdp {

QString builtin_selector_engine_source()
{
#ifdef TAVELIN_HAVE_INJECTED_QRC
    static const bool registered = (register_injected_resources(), true);
    (void)registered;
#endif
    QFile file(QStringLiteral(":/tavelin/selector_engine.js"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace tavelin::cdp
