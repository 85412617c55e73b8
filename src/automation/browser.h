#pragma once

#include <QString>

#include "automation/page.h"

namespace tavelin::automation {

// Contexts, pages and browsers are owned by the facility and stay valid until it stops.
class BrowserContext
{
public:
    virtual ~BrowserContext() = default;
    virtual Page &new_page() = 0;
    virtual void close() = 0;
};

class Browser
{
public:
    virtual ~Browser() = default;
    virtual BrowserContext &new_context() = 0;
    virtual void close() = 0;
};

// The facility scope. Stopping it, and destroying it on any way out, ends every browser it launched.
class Automation
{
public:
    virtual ~Automation() = default;
    virtual Browser &launch(const QString &executable_path, bool headless) = 0;
    virtual void stop() noexcept = 0;
};

} // namespace tavelin::automation
