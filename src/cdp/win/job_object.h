#pragma once

#include "cdp/win/unique_handle.h"

#include <string>

namespace tavelin::cdp::win {

// A Job Object that ends every process in it when its last handle closes (also when our process
// dies) and lets none of them break away. Processes join it while still suspended.
class JobObject final
{
public:
    // Empty job on failure, with `error` set.
    static JobObject create(std::string &error);

    bool valid() const { return handle_.valid(); }
    bool assign(HANDLE process, std::string &error) const;
    void terminate(unsigned exit_code) const;
    // Number of processes still in the job, or -1 when it cannot be told.
    long active_processes() const;
    void close() { handle_.reset(); }

private:
    UniqueHandle handle_;
};

} // namespace tavelin::cdp::win
