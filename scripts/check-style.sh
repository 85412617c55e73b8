#!/usr/bin/env bash
# The house style, checked: every C and C++ file as .clang-format lays it out, and the scripts
# without a shellcheck warning. Called by scripts/test.sh; a few seconds.
# shellcheck source=scripts/lib.sh
source "$(dirname "$0")/lib.sh"
cd "$root"

mapfile -t sources < <(git ls-files '*.c' '*.cpp' '*.h')
if ! clang-format --dry-run -Werror "${sources[@]}" 2>"${TMPDIR:-/tmp}/tavelin-style.$$"; then
    grep -E '^[^ ].*: (warning|error):' "${TMPDIR:-/tmp}/tavelin-style.$$" | cut -d: -f1 | sort -u >&2
    rm -f "${TMPDIR:-/tmp}/tavelin-style.$$"
    fail "the files above differ from .clang-format's layout (clang-format -i FILE mends them)"
fi
rm -f "${TMPDIR:-/tmp}/tavelin-style.$$"

mapfile -t scripts < <(git ls-files '*.sh' .ci/run)
shellcheck -x -S warning "${scripts[@]}" || fail "shellcheck found the warnings above"
echo "check-style: ${#sources[@]} sources formatted, ${#scripts[@]} scripts without a warning"
