/*
 * Builds the Korean help as one string and cuts the short usage text out of its start. Both
 * functions return text and print nothing, and the usage has no copy of its own, so an edit to the
 * opening lines of the help changes both outputs. The blank line after the opening lines is what
 * divides the two.
 */
#include "help_text.h"

namespace tavelin {

// Lines fit 80 columns, Korean letters counted as two, as terminals show them.
QString cli_help_text()
{
    // One string made of adjacent literals, so a break appears just where "\n" is written. The
    // first lines up to the first blank line double as the usage text, and a blank line put among
    // them would cut that text short. The size limit of the CSV, the name of the password variable
    // and the exit codes are plain words here, taken from no constant, so a change to them in the
    // code has to be repeated by hand.
    return QStringLiteral("사용법: tavelin-cli --printer 주소 [--printer 주소 ...] --admin-id ID\n"
                          "                   --items 파일.csv [--password-stdin] [--headful]\n"
                          "                   [--failure-screenshot 폴더]\n"
                          "\n"
                          "프린터 주소록에 FTP 폴더 수신처 여러 개를 한 번에 등록합니다.\n"
                          "--printer를 여러 번 주면 같은 수신처를 준 순서대로 프린터마다 등록합니다.\n"
                          "프린터마다 브라우저를 따로 띄워 로그인하고 로그아웃하며, 한 프린터가\n"
                          "실패해도 다음 프린터로 넘어갑니다.\n"
                          "\n"
                          "옵션:\n"
                          "  --printer 주소     프린터 주소. IPv4 주소, DNS 이름 또는 [IPv6 주소]이고,\n"
                          "                     뒤에 :포트를 붙일 수 있습니다 (예: 192.168.0.50,\n"
                          "                     mfp-3f.example.local:8080). http:// 같은 앞머리나\n"
                          "                     경로는 붙이지 않습니다. 여러 번 줄 수 있습니다\n"
                          "                     (같은 주소는 한 번만).\n"
                          "  --admin-id ID      관리자 ID\n"
                          "  --items 파일.csv   등록할 수신처의 CSV 파일 (10 MB까지)\n"
                          "  --password-stdin   관리자 암호를 표준 입력의 첫 줄에서 읽습니다\n"
                          "  --headful          브라우저 창을 보이며 실행합니다\n"
                          "  --failure-screenshot 폴더\n"
                          "                     실행이 실패하면 그때의 콘솔 화면을\n"
                          "                     폴더/프린터-날짜-시각.png로 저장합니다\n"
                          "                     (소유자만 읽기, 있는 파일은 덮어쓰지 않음)\n"
                          "  -h, --help         이 도움말을 보입니다\n"
                          "  --version          버전을 보입니다\n"
                          "\n"
                          "관리자 암호는 명령줄로 받지 않습니다. 다음 순서로 찾습니다:\n"
                          "  1. --password-stdin: 표준 입력의 한 줄. 줄 끝의 줄바꿈(과 그 앞의 CR)만\n"
                          "     빼고 그대로 씁니다.\n"
                          "  2. 환경 변수 TAVELIN_ADMIN_PASSWORD. 비어 있으면 빈 암호입니다.\n"
                          "  3. 표준 입력이 터미널이면 화면에 표시하지 않고 물어봅니다.\n"
                          "  어느 것도 없으면 아무것도 시작하지 않고 종료 코드 2로 끝납니다.\n"
                          "\n"
                          "CSV 파일:\n"
                          "  UTF-8 (BOM 허용). 첫 줄은 머리글 name,host,port,user,pw,pw_confirm 이고,\n"
                          "  그 뒤 한 줄에 수신처 하나: 표시 이름, FTP 서버, 포트, FTP 계정, 암호,\n"
                          "  암호 확인. 쉼표나 큰따옴표가 든 값은 큰따옴표로 감싸고, 값 안의 큰따옴표는\n"
                          "  두 번 씁니다. 값에는 줄바꿈이나 탭 같은 제어 문자를 넣을 수 없습니다.\n"
                          "  빈 줄은 건너뜁니다. 예:\n"
                          "\n"
                          "    name,host,port,user,pw,pw_confirm\n"
                          "    스캔-총무팀,192.168.0.10,21,scanner,s3cret,s3cret\n"
                          "    \"스캔, 접수처\",192.168.0.11,21,anonymous,,\n"
                          "\n"
                          "출력:\n"
                          "  진행 로그는 표준 출력에, 오류는 표준 오류에 씁니다. 프린터마다 실행 끝에\n"
                          "  결과 줄 \"결과: 등록됨 a, 확인 필요 b, 실패 c, 미시도 d\"를 쓰고, 프린터가\n"
                          "  여럿이면 맨 끝에 프린터별 결과를 한 줄씩 씁니다.\n"
                          "\n"
                          "종료 코드:\n"
                          "  0  모든 프린터에 등록을 마쳤습니다\n"
                          "  1  오류로 끝난 프린터가 있습니다\n"
                          "  2  입력 문제: 아무것도 시작하지 않았습니다\n"
                          "  3  타임아웃으로 끝난 프린터가 있고, 오류로 끝난 프린터는 없습니다\n"
                          "  130  Ctrl+C로 중지했습니다\n"
                          "\n"
                          "중지:\n"
                          "  Ctrl+C를 한 번 누르면 진행 중인 항목을 마치고 로그아웃한 뒤 멈추며, 다음\n"
                          "  프린터는 시작하지 않습니다. 한 번 더 누르면 로그아웃 없이 바로 끝냅니다.\n");
}

// Relies on the help containing a blank line: without one, indexOf gives -1, the length becomes 0
// and the usage text is empty.
QString cli_usage_text()
{
    const QString help = cli_help_text();
    // The index is that of the first of the two line breaks, and the added 1 keeps it. With
    // "ab\n\ncd" the index is 2, so three characters, "ab\n", are returned, and the usage ends in
    // one line break with no blank line after it.
    return help.first(help.indexOf(QStringLiteral("\n\n")) + 1);
}

} // namespace tavelin
