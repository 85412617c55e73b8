#pragma once

#include <QString>

#include "automation/page.h"

namespace tavelin::cdp {

// A JavaScript dialog as the page's handler sees it; the handler's decision is read right after it returns.
class CdpDialog final : public automation::Dialog
{
public:
    CdpDialog(QString type, QString message, QString default_value, QString frame_id);

    QString type() const override { return m_type; }
    QString message() const override { return m_message; }
    QString default_value() const override { return m_default_value; }
    QString frame_id() const { return m_frame_id; }
    void dismiss() override;
    void accept(const QString &prompt_text = {}) override;

    bool decided() const { return m_decided; }
    bool accepted() const { return m_accepted; }
    QString prompt_text() const { return m_prompt_text; }

private:
    QString m_type;
    QString m_message;
    QString m_default_value;
    QString m_frame_id;
    bool m_decided = false;
    bool m_accepted = false;
    QString m_prompt_text;
};

} // namespace tavelin::cdp
