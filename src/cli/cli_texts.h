#pragma once

#include <QString>

// What tavelin-cli says beyond the run command's own texts.
namespace tavelin::cli_text {

inline const QString unknown_option = QStringLiteral("알 수 없는 옵션입니다: %1 (사용법: tavelin-cli --help)");
// Named by its position: a stray argument may be a password typed in the wrong place.
inline const QString unexpected_argument
    = QStringLiteral("알 수 없는 인수입니다: %1번째 인수 (사용법: tavelin-cli --help)");
inline const QString option_needs_value = QStringLiteral("%1 옵션에 값이 필요합니다.");
inline const QString option_takes_no_value = QStringLiteral("%1 옵션은 값을 받지 않습니다.");
inline const QString option_repeated = QStringLiteral("%1 옵션은 한 번만 지정할 수 있습니다.");
inline const QString more_in_help = QStringLiteral("자세한 내용: tavelin-cli --help");

inline const QString no_printer = QStringLiteral("프린터 주소를 지정하세요: --printer");
// Shows the address as it was typed, while the text for a repeated address shows it trimmed.
inline const QString bad_printer
    = QStringLiteral("프린터 주소 형식이 올바르지 않습니다: %1 (예: 192.168.0.50, mfp-3f.example.local:8080)");
inline const QString printer_repeated = QStringLiteral("같은 프린터 주소가 두 번 있습니다: %1");
inline const QString no_admin_id = QStringLiteral("관리자 ID를 지정하세요: --admin-id");

inline const QString no_items_file = QStringLiteral("등록할 수신처의 CSV 파일을 지정하세요: --items");
inline const QString port_out_of_range = QStringLiteral("포트 번호가 범위(1-65535)를 벗어났습니다: %1");

inline const QString bad_jobs = QStringLiteral("--jobs는 1부터 16까지의 수여야 합니다: %1");
inline const QString report_unwritable = QStringLiteral("보고서 파일을 쓸 수 없습니다: %1 (%2)"); // path, reason
inline const QString report_no_path = QStringLiteral("이름이 비어 있습니다");
inline const QString report_is_link = QStringLiteral("링크입니다. 링크가 아닌 파일 경로를 주세요");
inline const QString report_not_regular = QStringLiteral("일반 파일이 아닙니다");
inline const QString report_not_own = QStringLiteral("다른 사용자의 파일입니다");
inline const QString report_is_items = QStringLiteral("--items 파일과 같은 파일입니다");

inline const QString temp_folder_problem = QStringLiteral("임시 폴더(TMPDIR)를 쓸 수 없습니다: %1 (%2)"); // path, why
inline const QString temp_folder_missing = QStringLiteral("없는 경로입니다");
inline const QString temp_folder_not_folder = QStringLiteral("폴더가 아닙니다");
inline const QString temp_folder_not_writable = QStringLiteral("쓰기 권한이 없습니다");

inline const QString skip_with_check = QStringLiteral("--skip-registered는 --check와 함께 쓸 수 없습니다.");
inline const QString earlier_report_not_utf8 = QStringLiteral("UTF-8 텍스트가 아닙니다.");
inline const QString earlier_report_columns = QStringLiteral("보고서의 줄이라면 값이 8개여야 합니다.");
inline const QString earlier_report_header
    = QStringLiteral("tavelin-cli --report로 쓴 보고서가 아닙니다. 첫 줄은 머리글 %1 이어야 합니다."); // header
inline const QString status_skipped = QStringLiteral("건너뜀(이미 등록됨)");
inline const QString log_skipped = QStringLiteral("건너뜀(이미 등록됨): 이름='%1' (CSV %2행)"); // name, line
inline const QString skipped_counts = QStringLiteral(", 건너뜀(이미 등록됨) %1"); // after a run's counts

inline const QString no_password
    = QStringLiteral("관리자 암호를 지정하세요: TAVELIN_ADMIN_PASSWORD, --password-stdin 또는 터미널 입력");
inline const QString stdin_no_line = QStringLiteral("--password-stdin: 표준 입력에 관리자 암호가 없습니다.");
inline const QString stdin_too_long = QStringLiteral("--password-stdin: 관리자 암호가 너무 깁니다.");
inline const QString stdin_not_utf8 = QStringLiteral("--password-stdin: 관리자 암호가 UTF-8 텍스트가 아닙니다.");
inline const QString variable_not_utf8
    = QStringLiteral("TAVELIN_ADMIN_PASSWORD: 관리자 암호가 UTF-8 텍스트가 아닙니다.");
inline const QString stdin_unreadable = QStringLiteral("--password-stdin: 표준 입력을 읽지 못했습니다.");
inline const QString prompt_nothing = QStringLiteral("관리자 암호를 읽지 못했습니다.");
inline const char prompt[] = "관리자 PW: ";

inline const QString screenshot_dir_unusable = QStringLiteral("--failure-screenshot: 폴더에 쓸 수 없습니다: %1");
inline const QString log_screenshot_saved = QStringLiteral("실패 당시 화면 저장: %1"); // path
// Names the folder, not a file, because a failed save returns no path.
inline const QString log_screenshot_not_saved = QStringLiteral("주의: 실패 당시 화면을 저장하지 못했습니다: %1"); // dir

inline const QString log_terminate_requested = QStringLiteral("중단 요청(%1): 즉시 끝냅니다"); // signal's name
inline const QString terminated = QStringLiteral("중단됨");
inline const QString printer_banner = QStringLiteral("===== 프린터 %1/%2: %3 ====="); // k, n, address
inline const QString summary_header = QStringLiteral("===== 프린터별 결과 =====");
inline const QString summary_line = QStringLiteral("%1: %2 — %3"); // address, outcome, counts
inline const QString summary_not_started = QStringLiteral("%1: 시작 안 함 (중지)"); // address
inline const QString printer_failure = QStringLiteral("%1: %2"); // address, the run's text
inline const QString not_started = QStringLiteral("시작하지 않음");
inline const QString summary_check_success = QStringLiteral("%1: %2"); // address, "접속 확인 성공"
inline const QString line_printer = QStringLiteral("%1: "); // address, before each line of its run

} // namespace tavelin::cli_text
