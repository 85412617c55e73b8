/*
 * Records the decision made on a dialog: the first dismiss or accept sets m_decided, and later
 * calls then change neither the answer nor the prompt text.
 */
#include "cdp/cdp_dialog.h"

namespace tavelin::cdp {

CdpDialog::CdpDialog(QString type, QString message, QString default_value, QString frame_id)
    : m_type(std::move(type))
    , m_message(std::move(message))
    , m_default_value(std::move(default_value))
    , m_frame_id(std::move(frame_id))
{ }

void CdpDialog::dismiss()
{
    if (m_decided)
        return;
    m_decided = true;
    m_accepted = false;
}

void CdpDialog::accept(const QString &prompt_text)
{
    if (m_decided)
        return;
    m_decided = true;
    m_accepted = true;
    m_prompt_text = prompt_text;
}

} // namespace tavelin::cdp
