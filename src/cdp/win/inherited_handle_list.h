#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

namespace tavelin::cdp::win {

// A PROC_THREAD_ATTRIBUTE_HANDLE_LIST for STARTUPINFOEXW: with bInheritHandles = TRUE, the child
// inherits exactly these handles and no other inheritable handle of our process.
class InheritedHandleList final
{
public:
    InheritedHandleList() = default;
    InheritedHandleList(const InheritedHandleList &) = delete;
    InheritedHandleList &operator=(const InheritedHandleList &) = delete;
    ~InheritedHandleList();

    // Duplicates are dropped (CreateProcessW rejects them). Every handle must be inheritable.
    bool init(const std::vector<HANDLE> &handles, std::string &error);
    LPPROC_THREAD_ATTRIBUTE_LIST get() const { return list_; }

private:
    std::vector<HANDLE> handles_; // must outlive the attribute list, which points into it
    std::unique_ptr<char[]> storage_;
    LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
};

} // namespace tavelin::cdp::win
