#pragma once

#include <exception>

#include <QString>

#include "automation/automation_error.h"

// Failures inside the engine. Operations turn them into AutomationError or AutomationTimeout with
// their call log (see CallLog).
namespace tavelin::cdp {

// An error reply to a protocol command.
class ProtocolError : public std::exception
{
public:
    ProtocolError(int code, QString message)
        : m_code(code)
        , m_message(std::move(message))
        , m_utf8(m_message.toStdString())
    { }
    int code() const { return m_code; }
    QString message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.c_str(); }

private:
    int m_code;
    QString m_message;
    std::string m_utf8;
};

// The deadline of the current call passed while it was still waiting.
class DeadlineExceeded : public std::exception
{
public:
    const char *what() const noexcept override { return "deadline exceeded"; }
};

// The document, frame or element changed under us; reads may try again.
class ContextLost : public std::exception
{
public:
    explicit ContextLost(QString reason)
        : m_reason(std::move(reason))
    { }
    QString reason() const { return m_reason; }
    const char *what() const noexcept override { return "context lost"; }

private:
    QString m_reason;
};

// A final failure: what kind it is, and its text (the page's, the browser's or ours) with the browser's
// error code when it gave one.
class OperationFailure : public std::exception
{
public:
    using Kind = automation::FailureFacts::Kind;

    explicit OperationFailure(QString text, Kind kind = Kind::Other, QString code = {})
        : m_text(std::move(text))
        , m_kind(kind)
        , m_code(std::move(code))
        , m_utf8(m_text.toStdString())
    { }
    // What the failure is about when that is not the operation's own target: a frame owner's query.
    OperationFailure about(QString subject, int count = 0) &&
    {
        m_subject = std::move(subject);
        m_count = count;
        return std::move(*this);
    }
    QString text() const { return m_text; }
    Kind kind() const { return m_kind; }
    QString code() const { return m_code; }
    QString subject() const { return m_subject; }
    int count() const { return m_count; }
    const char *what() const noexcept override { return m_utf8.c_str(); }

private:
    QString m_text;
    Kind m_kind;
    QString m_code;
    QString m_subject;
    int m_count = 0;
    std::string m_utf8;
};

// True for the protocol messages that mean the document changed under us.
bool is_context_lost_message(const QString &message);

} // namespace tavelin::cdp
