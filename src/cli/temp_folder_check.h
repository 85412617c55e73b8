#pragma once

#include <QString>

namespace tavelin {

// Why the browser's profile cannot be made where TMPDIR says (a path that does not exist, is not a
// folder or cannot be written to), or nothing; nothing too when TMPDIR is unset or empty, as /tmp is
// then used, and on Windows, where the profile goes elsewhere.
QString temp_folder_problem();

} // namespace tavelin
