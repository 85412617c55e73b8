#pragma once

#include "cdp/connection.h"

namespace tavelin::cdp {

// A part of a page that follows the protocol's events: those of the page's own sessions and the
// browser's own (with an empty session), in arrival order. Each listener picks out its own methods.
class ProtocolListener
{
public:
    virtual ~ProtocolListener() = default;
    virtual void on_event(const ProtocolEvent &event) = 0;

protected:
    ProtocolListener() = default;
    ProtocolListener(const ProtocolListener &) = default;
    ProtocolListener &operator=(const ProtocolListener &) = default;
};

} // namespace tavelin::cdp
