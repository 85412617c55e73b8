#pragma once

#include <QString>

// What the registration run and the console navigation log and fail with.
namespace tavelin::console_text {

// Browser and run
inline const QString no_items = QStringLiteral("등록할 항목이 없습니다.");
inline const QString no_browser
    = QStringLiteral("이 PC에서 Edge 또는 Chrome을 찾지 못했습니다.\nEdge/Chrome 설치 후 다시 실행하세요.");
inline const QString browser_used = QStringLiteral("시스템 브라우저 사용: %1 (%2)"); // kind, path
inline const QString facility_not_started = QStringLiteral("브라우저 자동화를 시작하지 못했습니다.");
inline const QString screenshot_secret_in_view
    = QStringLiteral("화면에 암호가 보여 실패 당시 화면을 저장하지 않았습니다");

// Log lines
inline const QString log_open = QStringLiteral("접속: %1"); // url
inline const QString log_login_click = QStringLiteral("클릭: 로그인");
inline const QString log_login_submit = QStringLiteral("로그인 제출");
inline const QString log_device_management = QStringLiteral("클릭: 장치 관리");
inline const QString log_address_book = QStringLiteral("클릭: 주소록");
inline const QString log_loaded_seen = QStringLiteral("주소록: '완료됨' 감지");
inline const QString log_address_book_ready = QStringLiteral("주소록 준비 완료(사용자 추가 링크 확인)");
inline const QString log_refresh_click = QStringLiteral("클릭: 새로 고침");
inline const QString log_refresh_missing = QStringLiteral("주의: '새로 고침' 링크를 못 찾음(그래도 대기 시도)");
inline const QString log_waiting_completed = QStringLiteral("새로고침 후 '완료/완료됨' 메시지 대기 중...");
inline const QString log_completed_seen = QStringLiteral("✅ '완료' 메시지 감지");
inline const QString log_completed_missing
    = QStringLiteral("주의: '완료' 문구를 못 찾음 → 사용자 추가 링크로 준비 판단");
inline const QString log_logout_done = QStringLiteral("✅ 로그아웃 클릭 완료");
inline const QString log_logout_failed = QStringLiteral("주의: 로그아웃 클릭 실패(이미 로그아웃 상태일 수 있음)");
inline const QString log_sign_in_not_taken = QStringLiteral("주의: 로그인되지 않았습니다. 관리자 ID/PW를 확인하세요.");
inline const QString log_dialog_dismissed = QStringLiteral("대화 상자 닫음(%1): %2"); // type, text
// An alert's text, as the likely cause of a step that then failed, or as the failure of an item whose
// last wizard page reported it.
inline const QString console_reported = QStringLiteral("콘솔이 오류를 알렸습니다: %1"); // alert text
inline const QString sign_in_refused
    = QStringLiteral("로그인을 제출한 뒤 콘솔이 2초 동안 계속 로그아웃 상태를 보였습니다.");
inline const QString log_printer_unreachable
    = QStringLiteral("주의: 프린터 %1에 연결할 수 없습니다. 주소·포트와 네트워크를 확인하세요."); // printer address

} // namespace tavelin::console_text
