#include <cstdio>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include "cli/password_prompt.h"
#include "console/csv_items.h"
#include "console/run_command.h"
#include "console/stdout_log.h"
#include "run/system_run.h"
#ifdef TAVELIN_HAS_CORE_DUMP_SWITCH
#include "platform/core_dumps.h"
#endif
#ifdef TAVELIN_HAS_UTF8_CONSOLE
#include "platform/utf8_console.h"
#endif

namespace {

enum ExitStatus { Success = 0, Failure = 1, InputProblem = 2, Timeout = 3 };

const char password_variable[] = "TAVELIN_ADMIN_PASSWORD";

void print_error(const QString &message)
{
    const QByteArray bytes = message.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
    std::fflush(stderr);
}

// From the environment when set (even empty), else asked for on a terminal, else empty: never from
// the command line, where other users of the machine could read it in the process list.
QString admin_password()
{
    if (qEnvironmentVariableIsSet(password_variable))
        return qEnvironmentVariable(password_variable);
    if (!tavelin::stdin_is_terminal())
        return {};
    const std::optional<std::string> typed = tavelin::read_secret_line("관리자 PW: ");
    return typed ? QString::fromStdString(*typed) : QString();
}

} // namespace

int main(int argc, char *argv[])
{
#ifdef TAVELIN_HAS_CORE_DUMP_SWITCH
    tavelin::platform::disable_core_dumps();
#endif
#ifdef TAVELIN_HAS_UTF8_CONSOLE
    tavelin::platform::enable_utf8_console();
#endif
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tavelin-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TAVELIN_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("프린터 주소록에 FTP 폴더 수신처 여러 개를 한 번에 등록합니다.\n"
                       "\n"
                       "관리자 암호는 명령줄로 받지 않습니다. 환경 변수 TAVELIN_ADMIN_PASSWORD가 있으면 그 값을,\n"
                       "없으면 표준 입력이 터미널일 때 화면에 표시하지 않고 물어보며, 그 밖에는 빈 암호를 씁니다.\n"
                       "\n"
                       "CSV 파일: UTF-8(BOM 허용), 첫 줄 머리글 name,host,port,user,pw,pw_confirm,\n"
                       "쉼표나 줄바꿈이 든 값은 큰따옴표로 감쌉니다.\n"
                       "\n"
                       "종료 코드: 0 성공, 1 실패, 2 입력 문제, 3 타임아웃"));
    const QCommandLineOption help_option = parser.addHelpOption();
    const QCommandLineOption version_option = parser.addVersionOption();
    const QCommandLineOption printer_option(
        QStringLiteral("printer"), QStringLiteral("프린터 주소 (예: 192.168.0.50)"), QStringLiteral("ADDRESS"));
    const QCommandLineOption admin_id_option(
        QStringLiteral("admin-id"), QStringLiteral("관리자 ID"), QStringLiteral("ID"));
    const QCommandLineOption items_option(
        QStringLiteral("items"), QStringLiteral("등록할 수신처의 CSV 파일"), QStringLiteral("FILE.csv"));
    const QCommandLineOption headful_option(QStringLiteral("headful"), QStringLiteral("브라우저 창을 보이며 실행"));
    parser.addOptions({ printer_option, admin_id_option, items_option, headful_option });

    if (!parser.parse(QCoreApplication::arguments())) {
        print_error(parser.errorText());
        return InputProblem;
    }
    if (parser.isSet(help_option))
        parser.showHelp(Success);
    if (parser.isSet(version_option))
        parser.showVersion();
    if (!parser.positionalArguments().isEmpty()) {
        print_error(QStringLiteral("알 수 없는 인수: %1").arg(parser.positionalArguments().join(QLatin1Char(' '))));
        return InputProblem;
    }
    if (!parser.isSet(items_option)) {
        print_error(QStringLiteral("--items 로 등록할 수신처의 CSV 파일을 지정하세요."));
        return InputProblem;
    }

    const QString items_path = parser.value(items_option);
    QFile items_file(items_path);
    if (!items_file.open(QIODevice::ReadOnly)) {
        print_error(QStringLiteral("CSV 파일을 열 수 없습니다: %1").arg(items_path));
        return InputProblem;
    }
    const tavelin::CsvItems items = tavelin::read_csv_items(items_file.readAll());
    if (!items.problem.isEmpty()) {
        print_error(QStringLiteral("%1: %2").arg(items_path, items.problem));
        return InputProblem;
    }

    tavelin::RunRequest request;
    request.ip = parser.value(printer_option);
    request.admin_id = parser.value(admin_id_option);
    request.rows = items.rows;
    request.headful = parser.isSet(headful_option);
    request.admin_pw = admin_password();

    tavelin::StdoutLog log;
    const tavelin::RunOutcome outcome = tavelin::run_command(request, tavelin::system_register_function(), log);
    switch (outcome.kind) {
    case tavelin::RunOutcome::Kind::Success:
        return Success;
    case tavelin::RunOutcome::Kind::InputProblem:
        print_error(outcome.text);
        return InputProblem;
    case tavelin::RunOutcome::Kind::Timeout:
        print_error(outcome.text);
        return Timeout;
    case tavelin::RunOutcome::Kind::Failure:
        break;
    }
    print_error(outcome.text);
    return Failure;
}
