/*
 * Holds the wizard's Korean texts as inline constants, so that the source files including them
 * share one object for each. The templates are filled through the placeholders %1 to %4, whose
 * numbers, not their places in the text, decide which argument goes where.
 */
#pragma once

#include <QString>

// What the FTP destination wizard logs and fails with.
namespace tavelin::wizard_text {

// Field labels, as the log and the failures name the fields
inline const QString label_name = QStringLiteral("이름(필수)");
inline const QString label_port = QStringLiteral("포트 번호(필수)");
inline const QString label_server = QStringLiteral("서버 이름(필수)");
// This label and the two password labels lack the mark (필수), "required", that the name, port and
// server labels carry.
inline const QString label_account = QStringLiteral("로그인 사용자 이름");
inline const QString label_password = QStringLiteral("로그인 암호");
inline const QString label_password_confirm = QStringLiteral("로그인 암호 확인");

// Log lines
inline const QString log_start = QStringLiteral("등록 시작(FTP): 이름='%1', 서버='%2:%3', 유저='%4'");
inline const QString log_add_user = QStringLiteral("클릭: 사용자 추가");
inline const QString log_folder_destination = QStringLiteral("선택: 폴더 수신처");
// The suffix tells this line from the plain one above, so the log shows which way the choice was
// made.
inline const QString log_folder_destination_fallback = QStringLiteral("선택: 폴더 수신처(fallback)");
inline const QString log_next_type = QStringLiteral("클릭: 다음(수신처 유형 완료)");
inline const QString log_next_name = QStringLiteral("클릭: 다음(이름 완료)");
inline const QString log_protocol = QStringLiteral("체크: 프로토콜 FTP");
inline const QString log_protocol_fallback = QStringLiteral("체크: 프로토콜 FTP(fallback)");
inline const QString log_next_ftp = QStringLiteral("클릭: 다음(FTP 정보 입력 완료)");
inline const QString log_next_extra = QStringLiteral("클릭: 다음(추가 STEP 감지)");
inline const QString log_confirm = QStringLiteral("클릭: 확인(있으면)");
inline const QString log_field_ok = QStringLiteral("✅ %1 입력 OK"); // label

// Failures
inline const QString folder_destination_missing = QStringLiteral("폴더 수신처 선택 요소를 찾지 못했습니다.");
inline const QString protocol_missing = QStringLiteral("프로토콜 FTP 라디오를 찾지 못했습니다.");
// With label_port, "2" read and "21" given, this ends in 현재값='2' 기대='21'. Pass the three values in
// one arg call: in chained calls a value that itself holds %3 would be replaced too.
inline const QString field_mismatch = QStringLiteral("%1 입력 실패. 현재값='%2' 기대='%3'"); // label, read, given
// Names the field alone, since the values that field_mismatch shows would put the secret into the
// text.
inline const QString secret_field_mismatch = QStringLiteral("%1 입력 실패."); // label

} // namespace tavelin::wizard_text
