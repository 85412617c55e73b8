/*
 * Collects distinct handles and wraps them in a process attribute list, whose memory this object
 * owns.
 */
#include "cdp/win/inherited_handle_list.h"

#include "cdp/win/win_error.h"

#include <algorithm>

namespace tavelin::cdp::win {

InheritedHandleList::~InheritedHandleList()
{
    // Runs before storage_ is freed, which the list still occupies.
    if (list_ != nullptr)
        DeleteProcThreadAttributeList(list_);
}

bool InheritedHandleList::init(const std::vector<HANDLE> &handles, std::string &error)
{
    for (HANDLE handle : handles) {
        if (std::find(handles_.begin(), handles_.end(), handle) == handles_.end())
            handles_.push_back(handle);
    }
    SIZE_T size = 0;
    // This call is meant to fail: it only reports the bytes needed for one attribute.
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    storage_ = std::make_unique<char[]>(size);
    auto *list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.get());
    if (!InitializeProcThreadAttributeList(list, 1, 0, &size)) {
        error = describe_last_error("InitializeProcThreadAttributeList");
        return false;
    }
    // Set only once the list is initialised, so the destructor never deletes a raw buffer.
    list_ = list;
    if (!UpdateProcThreadAttribute(list_, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles_.data(),
            handles_.size() * sizeof(HANDLE), nullptr, nullptr)) {
        error = describe_last_error("UpdateProcThreadAttribute");
        return false;
    }
    return true;
}

} // namespace tavelin::cdp::win
