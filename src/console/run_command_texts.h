/*
 * Holds the Korean texts the run command shows and logs, grouped by use: titles, input problems,
 * log lines, the sign-in check, result texts and item statuses. Each is an inline constant, so the
 * source files that include this header share one object. A %1 or %2 is a gap that QString::arg
 * fills at the place of use, so a changed wording has to keep the placeholders its callers fill.
 */
#pragma once

#include <QString>

// What the run command checks, logs and reports.
namespace tavelin::run_text {

inline const QString title_error = QStringLiteral("오류");
inline const QString title_done = QStringLiteral("완료");
inline const QString title_timeout = QStringLiteral("타임아웃");
inline const QString title_stopped = QStringLiteral("중지");

inline const QString no_printer = QStringLiteral("프린터 IP를 선택하세요.");
inline const QString no_admin_id = QStringLiteral("관리자 ID를 입력하세요.");
inline const QString no_items = QStringLiteral("등록할 항목을 1개 이상 입력하세요.");
// Takes no placeholder, since the name that would identify the item is the empty field itself; the
// outcome's problem field tells the row instead.
inline const QString item_no_name = QStringLiteral("이름(필수)이 비어있는 항목이 있습니다.");
inline const QString item_no_host = QStringLiteral("FTP 서버(필수)가 비어있는 항목이 있습니다.");
inline const QString item_bad_port = QStringLiteral("포트 번호가 숫자가 아닙니다: %1"); // port text
inline const QString item_no_user = QStringLiteral("계정(로그인 사용자 이름)이 비어있는 항목이 있습니다.");
inline const QString item_pw_mismatch = QStringLiteral("암호/암호확인이 다릅니다: %1"); // name
// Names the item and not its password, so the password does not reach the operator's box through
// this text.
inline const QString item_pw_control = QStringLiteral(
    "FTP 암호에 NUL, 줄바꿈, 탭 같은 제어 문자가 있습니다: %1. 콘솔의 입력란에 넣을 수 없습니다."); // name
inline const QString admin_pw_control
    = QStringLiteral("관리자 암호에 NUL, 줄바꿈, 탭 같은 제어 문자가 있습니다. 콘솔의 입력란에 넣을 수 없습니다.");
// port, address
inline const QString printer_port_refused = QStringLiteral(
    "포트 %1번은 브라우저가 접속을 막는 포트입니다(net::ERR_UNSAFE_PORT): %2. 프린터 콘솔의 다른 포트를 쓰세요.");

inline const QString log_header = QStringLiteral("========== 실행 시작(FTP) ==========");
inline const QString log_printer = QStringLiteral("대상 프린터: %1");
inline const QString log_count = QStringLiteral("등록 인원: %1명");
inline const QString log_success = QStringLiteral("✅ 전체 완료 (로그아웃 포함)");
inline const QString log_timeout = QStringLiteral("❌ 타임아웃: %1");
inline const QString log_failure = QStringLiteral("❌ 오류: %1");
// Promises the item's end and a sign-out, so RunProgress logs it only before the sign-out begins.
inline const QString log_stop_requested = QStringLiteral("중지 요청: 현재 항목을 마친 뒤 로그아웃합니다.");
inline const QString log_stopped = QStringLiteral("⏹ 중지됨 (로그아웃 포함)");
// Says that there was no sign-out, where the line above says that there was one.
inline const QString log_abandoned = QStringLiteral("⏹ 즉시 중지됨 (로그아웃하지 않음)");

inline const QString check_header = QStringLiteral("========== 접속 확인 시작 ==========");
inline const QString check_success = QStringLiteral("접속 확인 성공");
inline const QString log_check_success = QStringLiteral("✅ 접속 확인 성공");

inline const QString done_text = QStringLiteral("FTP 등록 완료!\n프린터: %1\n인원: %2명\n로그아웃까지 완료");
inline const QString timeout_text = QStringLiteral("화면 로딩/요소 탐색 시간이 초과됐습니다.\n\n%1");
inline const QString browser_gone_text = QStringLiteral("브라우저가 예기치 않게 종료되었습니다: %1");
inline const QString page_crashed_text = QStringLiteral("페이지가 응답하지 않습니다: %1");
inline const QString unknown_failure = QStringLiteral("알 수 없는 오류가 발생했습니다.");

inline const QString status_registered = QStringLiteral("등록됨");
inline const QString status_needs_check = QStringLiteral("확인 필요");
inline const QString status_failed = QStringLiteral("실패");
inline const QString status_not_tried = QStringLiteral("미시도");
inline const QString status_in_progress = QStringLiteral("진행 중");
inline const QString progress_line = QStringLiteral("진행: %1/%2"); // finished, total
// registered, needs check, failed, not tried
inline const QString result_counts = QStringLiteral("등록됨 %1, 확인 필요 %2, 실패 %3, 미시도 %4");
// Wraps the finished counts text: counts of 3, 1, 0 and 2 read "결과: 등록됨 3, 확인 필요 1, 실패 0, 미시도 2".
inline const QString result_line = QStringLiteral("결과: %1"); // the counts

} // namespace tavelin::run_text
