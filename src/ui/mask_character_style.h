#pragma once

#include <QProxyStyle>

namespace tavelin {

// Masked fields show "*" for each character whatever the platform's style would draw.
class MaskCharacterStyle final : public QProxyStyle
{
    Q_OBJECT

public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
        QStyleHintReturn *return_data = nullptr) const override;
};

} // namespace tavelin
