#pragma once

#include <QString>

// The engine's own words for what ends a page or its browser, and for its call log.
namespace tavelin::cdp::engine_text {

inline const QString page_closed = QStringLiteral("페이지가 닫혔습니다");
inline const QString page_crashed = QStringLiteral("페이지가 비정상 종료되었습니다");
inline const QString closed_here = QStringLiteral("페이지나 브라우저를 이미 닫았습니다");
inline const QString browser_gone = QStringLiteral("브라우저와의 연결이 끊겼습니다");
inline const QString page_detached = QStringLiteral("페이지와의 연결이 끊겼습니다(%1)"); // the browser's reason

// Call log lines. An attempt's steps are logged one level below it.
inline const QString log_waiting_for = QStringLiteral("%1 찾는 중"); // target
inline const QString log_waiting_visible = QStringLiteral("%1 보이기를 기다리는 중"); // target
inline const QString log_found = QStringLiteral("찾음: %1"); // element preview
inline const QString log_found_visible = QStringLiteral("찾음(보임): %1");
inline const QString log_found_hidden = QStringLiteral("찾음(숨겨짐): %1");
inline const QString log_attempt = QStringLiteral("%1 시도"); // the action's name
inline const QString log_retry = QStringLiteral("%1 다시 시도");
inline const QString log_pause = QStringLiteral("%1 쉼"); // limit text
inline const QString log_detached_retry = QStringLiteral("요소가 문서에서 사라져 다시 찾음");
inline const QString log_click_states = QStringLiteral("보임·사용 가능·정지 상태 확인");
inline const QString log_click_ready = QStringLiteral("보임·사용 가능·정지 상태임");
inline const QString log_fill_states = QStringLiteral("보임·사용 가능·편집 가능 상태 확인");
inline const QString log_fill_ready = QStringLiteral("보임·사용 가능·편집 가능 상태임");
inline const QString log_scrolling = QStringLiteral("필요하면 화면에 보이게 스크롤");
inline const QString log_scrolled = QStringLiteral("스크롤 끝");
inline const QString log_pointer = QStringLiteral("마우스 클릭 보냄");
inline const QString log_pointer_done = QStringLiteral("마우스 클릭 끝");
inline const QString log_pointer_unseen = QStringLiteral("페이지가 클릭을 받지 못함, 프레임이 그려지기를 기다림");
inline const QString log_not_state = QStringLiteral("상태 아님: %1"); // reason text
inline const QString log_covered = QStringLiteral("가림: %1"); // what the page says took the point
inline const QString log_unless = QStringLiteral("건너뛸 조건: %1"); // condition
inline const QString log_unless_holds = QStringLiteral("조건이 맞아 클릭하지 않음");
inline const QString log_navigating = QStringLiteral("%1 여는 중, %2까지 기다림"); // address, event
inline const QString log_navigations_wait = QStringLiteral("클릭으로 시작된 페이지 이동 기다리는 중");
inline const QString log_navigated = QStringLiteral("이동함: %1"); // address
inline const QString log_navigations_done = QStringLiteral("페이지 이동 끝");

} // namespace tavelin::cdp::engine_text
