/*
 * Holds the window's fixed Korean texts for a run, its dialogs and its log as shared constants.
 * Being inline, each is one object however many sources include it. Texts with %1 or %2 are
 * templates that QString::arg() fills at the place of use, so the markers must stay in step with
 * the values passed there.
 */
#pragma once

#include <QString>

// What the window says about a run beyond the run command's own texts.
namespace tavelin::window_text {

inline const QString stop_button = QStringLiteral("중지");
inline const QString stop_tooltip = QStringLiteral(
    "현재 항목을 마친 뒤 로그아웃하고 멈춥니다.\n진행 중인 입력은 끊지 않으며, 다시 눌러도 더 빨리 멈추지 않습니다.");
// Replaces stop_button from the moment a stop is asked; RunView puts the usual text back when a
// run begins or ends.
inline const QString stop_heard_button = QStringLiteral("중지 요청됨");
// RunView fills the whole count phrase first and passes it in here as one value.
inline const QString stop_heard_line = QStringLiteral("현재 항목을 마친 뒤 중지합니다 (%1)"); // "진행: k/n"
inline const QString closing_line = QStringLiteral("중지하는 중… 창은 실행이 끝나면 닫힙니다");
inline const QString progress_done = QStringLiteral("진행: %1/%2 완료"); // finished, total
inline const QString progress_row = QStringLiteral("%1번째 행 등록 중"); // the row's number
inline const QString progress_elapsed = QStringLiteral("경과 %1"); // m:ss
inline const QString progress_remaining = QStringLiteral("남은 시간 약 %1"); // m:ss
// Joins the parts of the progress line, and the result with its duration once the run has ended.
inline const QString part_separator = QStringLiteral(" · ");
inline const QString took = QStringLiteral("소요 %1"); // duration
// Used from one minute up, with the seconds unpadded: 125 s reads "2분 5초".
inline const QString minutes_seconds = QStringLiteral("%1분 %2초");
inline const QString seconds = QStringLiteral("%1초");
inline const QString close_title = QStringLiteral("실행 중");
inline const QString close_question = QStringLiteral("실행 중입니다. 현재 항목을 마친 뒤 중지하고 창을 닫을까요?");
inline const QString yes = QStringLiteral("예");
inline const QString no = QStringLiteral("아니요");
inline const QString again_title = QStringLiteral("다시 등록");
// If the values went in through chained arg() calls, a "%2" inside the first would be taken for
// the count's marker.
inline const QString again_question = QStringLiteral("%1에 이미 등록된 행이 %2개 있습니다. 다시 등록하면 프린터에 같은 "
                                                     "항목이 하나 더 생깁니다. 계속할까요?"); // printer,
                                                                                              // count
inline const QString go_on = QStringLiteral("계속");
inline const QString only_unregistered = QStringLiteral("미등록 행만 실행");
inline const QString remove_registered_title = QStringLiteral("등록된 행 삭제");
inline const QString remove_registered_question
    = QStringLiteral("등록된 행 %1개를 표에서 지웁니다. 프린터의 주소록은 그대로입니다."); // count
inline const QString remove_registered = QStringLiteral("삭제");
inline const QString cancel = QStringLiteral("취소");
inline const QString failure_screenshot = QStringLiteral("실패 당시 화면…");
inline const QString still_signed_in
    = QStringLiteral("프린터 웹 화면에 관리자로 로그인된 상태가 남아 있을 수 있습니다.");
inline const QString fallback_address = QStringLiteral(
    "설치된 프린터 포트가 없어 기본 주소(%1)를 넣었습니다. 다른 프린터는 주소를 확인한 뒤 고르세요."); // address
inline const QString copy_log = QStringLiteral("로그 복사");
inline const QString save_log = QStringLiteral("로그 저장…");
inline const QString save_log_title = QStringLiteral("로그 저장");
// The stamp has no colons, which Windows file names forbid, and makes names sort by time.
inline const QString log_file_name = QStringLiteral("tavelin-log-%1.txt"); // yyyyMMdd-HHmmss
// Qt's file dialogs take the patterns to match from the parentheses.
inline const QString log_file_filter = QStringLiteral("텍스트 파일 (*.txt)");
inline const QString log_registered_removed = QStringLiteral("등록된 행 %1개를 삭제했습니다."); // count
inline const QString version = QStringLiteral("버전 %1"); // the project's version

} // namespace tavelin::window_text
