/*
 * Wraps a Windows job object whose processes die with its last handle. create() sets that limit
 * before it hands the job out, and assign() then puts processes in. The job can be ended
 * explicitly with terminate() or by closing the handle.
 */
#include "cdp/win/job_object.h"

#include "cdp/win/win_error.h"

namespace tavelin::cdp::win {

JobObject JobObject::create(std::string &error)
{
    JobObject job;
    // Default attributes make the handle non-inheritable, so no child can inherit it and keep the
    // job open.
    job.handle_.reset(CreateJobObjectW(nullptr, nullptr));
    if (!job.handle_) {
        error = describe_last_error("CreateJobObjectW");
        return job;
    }
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits {};
    // No JOB_OBJECT_LIMIT_BREAKAWAY_OK / SILENT_BREAKAWAY_OK: grandchildren stay in the job.
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!SetInformationJobObject(job.handle_.get(), JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
        error = describe_last_error("SetInformationJobObject");
        // A job without the kill limit must not be used, so the caller gets an empty one.
        job.handle_.reset();
    }
    return job;
}

bool JobObject::assign(HANDLE process, std::string &error) const
{
    if (AssignProcessToJobObject(handle_.get(), process))
        return true;
    error = describe_last_error("AssignProcessToJobObject");
    return false;
}

void JobObject::terminate(unsigned exit_code) const
{
    if (handle_)
        TerminateJobObject(handle_.get(), exit_code);
}

long JobObject::active_processes() const
{
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting {};
    if (!handle_
        || !QueryInformationJobObject(
            handle_.get(), JobObjectBasicAccountingInformation, &accounting, sizeof accounting, nullptr))
        return -1;
    return static_cast<long>(accounting.ActiveProcesses);
}

} // namespace tavelin::cdp::win
