/*
 * Builds the HTML of a simulated printer web console as strings, from the simulator's options and
 * the data passed in with each call. The small helpers in the unnamed namespace escape text, write
 * script blocks and form rows, and the const page methods combine them, most ending in
 * work_document(), which adds the shared head and an optional dialog. The wizard and address book
 * pages arrive with a loading text and keep their real content in a template, which a timer script
 * moves into place. No request state is kept here: sign-in, entries and the wizard draft come in
 * as arguments, and options_ decides which variant of a page is written.
 */
#include "console-sim/console_pages.h"

#include <algorithm>
#include <cstdio>

#include "console-sim/console_paths.h"

namespace tavelin::sim {

namespace {

// Shown in the frameset title, in both headers and on the status page, so a change here reaches
// all of them together.
constexpr std::string_view model_name = "TV-C4500";

// Put into pages by head() without escaping, so the text must not contain a closing style tag. The
// class names are tied to the markup below, and .segItem.on also to the script from
// wizard_init_script(), which toggles "on".
constexpr std::string_view style_sheet = R"css(
body { margin: 0; color: #222; background: #fff;
       font: 13px "Noto Sans CJK KR", "Malgun Gothic", "Apple SD Gothic Neo", sans-serif; }
a { color: #1f4e8c; }
body.header { background: linear-gradient(#46648c, #2c4366); color: #fff; overflow: hidden; }
.hbar { display: flex; align-items: center; height: 56px; padding: 0 18px; }
.product { font-size: 17px; font-weight: bold; letter-spacing: 1px; }
.model { margin-left: 12px; color: #cdd8e6; }
.hright { margin-left: auto; display: flex; gap: 14px; align-items: center; }
.hright a { color: #fff; }
.who { color: #dfe7f1; font-size: 12px; }
body.work { padding: 12px 22px; }
.crumb { color: #6b7683; font-size: 12px; margin-bottom: 6px; }
h1.pageTitle { font-size: 17px; color: #2c4366; margin: 0 0 12px; padding-bottom: 5px;
               border-bottom: 2px solid #46648c; }
h2 { font-size: 14px; color: #2c4366; margin: 18px 0 6px; }
.btn { display: inline-block; padding: 3px 14px; border: 1px solid #8793a3; border-radius: 2px;
       background: linear-gradient(#fefefe, #dde3ea); color: #222; text-decoration: none;
       font: inherit; cursor: pointer; }
.btn[disabled] { color: #9aa3ad; cursor: default; }
.btn.primary { font-weight: bold; }
.toolbar { background: #eef1f5; border: 1px solid #c8d0da; padding: 6px; margin-bottom: 8px; }
.status { margin: 6px 0; color: #4d5966; }
.status span { font-weight: bold; color: #2e7d32; }
table.list, table.form, table.info { border-collapse: collapse; }
table.list { width: 100%; }
.list th { background: #dfe6ee; border: 1px solid #b6c1ce; padding: 4px 7px; text-align: left;
           font-weight: normal; }
.list td { border: 1px solid #d0d7e0; padding: 4px 7px; }
.list td.num { width: 60px; color: #555; }
.list td.none { color: #777; text-align: center; }
table.form th, table.info th { width: 190px; text-align: left; background: #f1f4f7; border: 1px solid #d0d7e0;
                               padding: 6px 8px; font-weight: normal; }
table.form td, table.info td { border: 1px solid #d0d7e0; padding: 6px 8px; min-width: 300px; }
input[type=text], input[type=password] { width: 260px; padding: 2px 4px; border: 1px solid #8793a3; font: inherit; }
ol.steps { list-style: none; display: flex; padding: 0; margin: 0 0 12px; }
ol.steps li { padding: 4px 16px; background: #e4e8ee; margin-right: 2px; color: #5b6673; }
ol.steps li.cur { background: #46648c; color: #fff; }
.stepBox { margin-bottom: 8px; }
.guide { margin: 4px 0 10px; }
ul.choice { list-style: none; padding: 0; margin: 0; }
ul.choice li { padding: 4px 0; }
.hint { color: #7a8491; font-size: 12px; margin-left: 6px; }
.buttons { margin-top: 14px; padding-top: 10px; border-top: 1px solid #d0d7e0; }
.loading { color: #6b7683; }
.error { color: #b71c1c; border: 1px solid #e59a9a; background: #fdeeee; padding: 6px 10px; }
.seg { display: inline-flex; }
.segItem { border: 1px solid #8793a3; padding: 2px 14px; cursor: pointer; background: #f4f6f8; margin-right: -1px; }
.segItem.on { background: #46648c; color: #fff; }
ul.menuList { list-style: none; padding: 0; }
ul.menuList li { padding: 6px 0; border-bottom: 1px dotted #c8d0da; }
.desc { color: #6b7683; margin-left: 14px; font-size: 12px; }
.off { color: #9aa3ad; }
.note { color: #6b7683; font-size: 12px; }
body.login { background: #e8ecf1; }
.loginBox { width: 440px; margin: 70px auto; background: #fff; border: 1px solid #b6c1ce; padding: 6px 28px 20px; }
.loginBox h1 { font-size: 17px; color: #2c4366; border-bottom: 2px solid #46648c; padding-bottom: 5px; }
)css";

// Escapes text for element content and for quoted attribute values. Each input character is looked
// at once, so the ampersands it writes are not escaped again: a<b&c becomes a&lt;b&amp;c. Passing
// text through twice would show the entities to the reader.
std::string html(std::string_view text)
{
    std::string out;
    // This is only a lower bound, since each escaped character grows to four to six bytes.
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// A JavaScript string literal that is also safe inside a <script> element.
std::string js_string(std::string_view text)
{
    // The quotes belong to the result, so callers concatenate it directly as a call argument and
    // must not add their own.
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '<':
            // The HTML parser looks for the end of a script element before JavaScript sees the
            // string. With angle brackets written as escapes, a closing script tag in the text
            // cannot end the element early, and the script still reads the same characters.
            out += "\\u003c";
            break;
        case '>':
            out += "\\u003e";
            break;
        case '&':
            out += "\\u0026";
            break;
        default:
            out += c;
        }
    }
    return out + "\"";
}

// Takes both texts and uses the one that fits the dialog kind. The dialog blocks the page's
// scripts and parsing until it is answered, so where a caller places the result decides what has
// loaded by then. The answer to a confirm is discarded, so both buttons lead to the same page.
std::string dialog_script(LoadDialog dialog, std::string_view alert_text, std::string_view confirm_text)
{
    switch (dialog) {
    case LoadDialog::Alert:
        return "<script>alert(" + js_string(alert_text) + ");</script>\n";
    case LoadDialog::Confirm:
        return "<script>confirm(" + js_string(confirm_text) + ");</script>\n";
    case LoadDialog::None:
        break;
    }
    // An empty string lets callers append the result without asking whether a dialog is
    // configured.
    return {};
}

// Shared by the frameset page and the sign-in page, so that both show the same dialog for one
// option value.
std::string top_dialog(LoadDialog dialog)
{
    return dialog_script(dialog, "관리자 암호가 초기 설정 그대로입니다. 보안을 위해 암호를 변경하십시오.",
        "이 장치의 웹 콘솔에 접속합니다. 계속하시겠습니까?");
}

// The title is escaped here, so callers pass plain text. The style sheet is embedded, which spares
// these pages a second request; main_frame() and bare_header() write their own head instead.
std::string head(std::string_view title)
{
    return "<head>\n<meta charset=\"utf-8\">\n<meta http-equiv=\"X-UA-Compatible\" content=\"IE=edge\">\n<title>"
        + html(title) + "</title>\n<style>" + std::string(style_sheet) + "</style>\n</head>\n";
}

// Moves a <template>'s content into its placeholder after the console's usual short delay, as the
// device does when it has fetched the data for a page.
std::string reveal_script(
    std::string_view placeholder_id, std::string_view template_id, int delay_ms, std::string_view after = {})
{
    // The ids and the code in after are inserted as they are. Both elements are looked up as soon
    // as the script is parsed, so it must follow them in the page. The code in after runs inside
    // the timer callback once the clone is in the document, and it can use the local variable
    // body. Until then the template's controls are not part of the document and cannot be found or
    // clicked. A delay of 0 still goes through the timer.
    return "<script>\n(function () {\n  var body = document.getElementById('" + std::string(placeholder_id)
        + "');\n  var tpl = document.getElementById('" + std::string(template_id)
        + "');\n  setTimeout(function () {\n    body.replaceChildren(tpl.content.cloneNode(true));\n"
        + std::string(after) + "  }, " + std::to_string(delay_ms) + ");\n})();\n</script>\n";
}

// Pads to at least five digits: 7 gives 00007, while 123456 keeps all six.
std::string padded_number(int number)
{
    // Sixteen bytes hold a 32-bit int with its sign and the terminator, eleven characters at the
    // longest plus one.
    char text[16];
    std::snprintf(text, sizeof text, "%05d", number);
    return text;
}

// A plain link rather than a form button, so leaving the wizard posts none of the fields. The
// from=cancel query tells this visit to the address book apart from those that carry from=refresh
// or from=wizard.
std::string cancel_link()
{
    return std::string("<a class=\"btn\" href=\"") + paths::address_book + "?from=cancel\">취소</a>";
}

// The submit button has no name, so it adds nothing to the posted data; the step is identified by
// the hidden wizardStep field that wizard_step() writes.
std::string next_buttons()
{
    return "<div class=\"buttons\"><button type=\"submit\" class=\"btn primary\">다음으로 이동</button> "
        + cancel_link() + "</div>\n";
}

// Uses name as both id and field name, which ties the label to the input. Label and value are
// escaped, but name and type go in as they are and must be plain attribute text. Without the
// escaping, a quote in a stored value such as 스캔 "3층" would end the value attribute.
std::string form_row(std::string_view label, std::string_view name, std::string_view type, std::string_view value)
{
    return "<tr><th><label for=\"" + std::string(name) + "\">" + html(label) + "</label></th><td><input type=\""
        + std::string(type) + "\" id=\"" + std::string(name) + "\" name=\"" + std::string(name) + "\" value=\""
        + html(value) + "\" autocomplete=\"off\"></td></tr>\n";
}

} // namespace

ConsolePages::ConsolePages(SimOptions options)
    : options_(std::move(options))
{ }

// The title is escaped by head(), but body is taken as finished markup, so each caller has to
// escape its own data first. The optional work dialog comes last, after the scripts in body have
// run and reveal_script() has started its timer.
std::string ConsolePages::work_document(std::string_view title, const std::string &body) const
{
    return "<!DOCTYPE html>\n<html lang=\"ko\">\n" + head(title) + "<body class=\"work\">\n" + body
        + dialog_script(options_.work_dialog, "알림: 토너(검정) 잔량이 적습니다. 교체를 준비하십시오.",
            "세션 유지 시간이 곧 끝납니다. 계속 사용하시겠습니까?")
        + "</body>\n</html>\n";
}

// The frame names header and work are what the links in the header aim at: the home link targets
// work, while signing in or out targets _top and so replaces the whole frameset. The row height
// follows the header variant, 76 pixels for the bare one and 56 for the styled one, whose .hbar is
// 56 pixels high. The top dialog sits in the head, so it appears before the frames are parsed and
// begin to load.
std::string ConsolePages::main_frame() const
{
    return std::string("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Frameset//EN\" "
                       "\"http://www.w3.org/TR/html4/frameset.dtd\">\n<html lang=\"ko\">\n<head>\n"
                       "<meta charset=\"utf-8\">\n<title>웹 콘솔 - ")
        + std::string(model_name) + "</title>\n"
        + (options_.bare_header ? "<link rel=\"stylesheet\" type=\"text/css\" href=\"frameset.css\">\n" : "")
        + top_dialog(options_.top_dialog) + "</head>\n<frameset rows=\"" + (options_.bare_header ? "76" : "56")
        + ",*\" frameborder=\"0\" border=\"0\" framespacing=\"0\">\n<frame src=\"" + paths::header
        + "\" name=\"header\" title=\"머리글 영역\" scrolling=\"no\" noresize>\n<frame src=\"" + paths::top_page
        + "\" name=\"work\" title=\"작업 영역\">\n</frameset>\n</html>\n";
}

// Plain CSS for the frameset itself, without a style element around it. main_frame() links
// frameset.css only when bare_header is set.
std::string ConsolePages::frameset_style() const
{
    return "frameset { background: #fff; }\nframe { border: 0; }\n";
}

// Signing in changes only the right-hand part. Both links there leave through _top, because a page
// loaded into this narrow frame would be unreadable and the work frame would keep its old content.
std::string ConsolePages::header(bool signed_in) const
{
    if (options_.bare_header)
        return bare_header(signed_in);
    std::string right;
    if (signed_in) {
        right = "<span class=\"who\">관리자: " + html(options_.admin_id) + "</span><a href=\"" + paths::logout
            + "\" target=\"_top\">로그아웃</a>";
    } else {
        right = std::string("<span class=\"who\">게스트</span><a href=\"") + paths::auth_form
            + "\" target=\"_top\">로그인</a>";
    }
    return "<!DOCTYPE html>\n<html lang=\"ko\">\n" + head("머리글") + "<body class=\"header\">\n<div class=\"hbar\">"
        + "<span class=\"product\">디지털 복합기 웹 콘솔</span><span class=\"model\">" + std::string(model_name)
        + "</span>\n<div class=\"hright\"><a href=\"" + paths::top_page + "\" target=\"work\">홈</a>" + right
        + "</div>\n</div>\n</body>\n</html>\n";
}

// An older model's header: no style sheet, floated blocks, the links addressed relative to the header.
std::string ConsolePages::bare_header(bool signed_in) const
{
    // Each link has an id here, loginLink or logoutLink, which the links of the styled header
    // lack.
    const std::string link = signed_in ? "<a href=\"logout.cgi\" target=\"_top\" id=\"logoutLink\">로그아웃</a>"
                                       : "<a href=\"authForm.cgi\" target=\"_top\" id=\"loginLink\">로그인</a>";
    return "<!DOCTYPE html>\n<html lang=\"ko\">\n<head>\n<meta charset=\"utf-8\">\n<title>머리글</title>\n</head>\n"
           "<body style=\"margin:0;padding:8px;font-size:13px\">\n"
           "<div style=\"float:left\"><b style=\"color:#c00;font-size:18px\">디지털 복합기</b> <span>"
        + std::string(model_name) + "</span></div><div style=\"float:right;padding-top:4px\">" + link
        + " &nbsp; <a href=\"#\" onclick=\"return false;\">도움말</a></div>\n</body>\n</html>\n";
}

// The device values are fixed text. Only the lower part depends on signed_in: the link to the
// admin menu, or a note that asks for a sign-in.
std::string ConsolePages::top_page(bool signed_in) const
{
    std::string body = "<div class=\"crumb\">홈</div>\n<h1 class=\"pageTitle\">장치 상태</h1>\n"
                       "<table class=\"info\">\n<tr><th>모델 이름</th><td>"
        + std::string(model_name)
        + "</td></tr>\n<tr><th>상태</th><td>대기 중</td></tr>\n"
          "<tr><th>설치 위치</th><td>본관 3층 복사실</td></tr>\n"
          "<tr><th>토너</th><td>검정 15% · 청록 62% · 자홍 58% · 노랑 71%</td></tr>\n</table>\n";
    if (signed_in) {
        body += std::string("<h2>관리자 메뉴</h2>\n<ul class=\"menuList\"><li><a href=\"") + paths::admin_menu
            + "\">장치 관리</a><span class=\"desc\">주소록, 장치 설정, 네트워크 설정</span></li></ul>\n";
    } else {
        body += "<p class=\"note\">장치 관리 메뉴는 관리자로 로그인한 후 사용할 수 있습니다.</p>\n";
    }
    return work_document("장치 상태", body);
}

// With failed set, the form comes back with the rejection above it and both fields empty, so
// nothing that was typed is echoed.
std::string ConsolePages::auth_form(bool failed) const
{
    std::string body = "<div class=\"loginBox\">\n<h1>로그인</h1>\n";
    // One text serves both the paragraph and the alert, so the two ways of reporting a failed
    // sign-in cannot drift apart.
    static const std::string_view rejected = "로그인 사용자 이름 또는 로그인 암호가 올바르지 않습니다.";
    if (failed)
        body += "<p class=\"error\">" + std::string(rejected) + "</p>\n";
    body += std::string("<form method=\"post\" action=\"") + paths::login
        + "\" autocomplete=\"off\">\n<table class=\"form\">\n"
          "<tr><th><label for=\"userid_work\">로그인 사용자 이름</label></th><td>"
          "<input type=\"text\" id=\"userid_work\" name=\"userid_work\" value=\"\"></td></tr>\n"
          "<tr><th><label for=\"password_work\">로그인 암호</label></th><td>"
          "<input type=\"password\" id=\"password_work\" name=\"password_work\" value=\"\"></td></tr>\n"
          "</table>\n<div class=\"buttons\"><button type=\"submit\" class=\"btn primary\">로그인</button> "
          "<a class=\"btn\" href=\""
        + paths::main_frame + "\">취소</a></div>\n</form>\n</div>\n";
    // This adds to the paragraph above rather than replacing it. The second text argument is
    // unused for an Alert. As it is part of the body, this alert comes before the top dialog
    // appended below.
    if (failed && options_.failed_sign_in == FailedSignIn::Alert)
        body += dialog_script(LoadDialog::Alert, rejected, rejected);
    return "<!DOCTYPE html>\n<html lang=\"ko\">\n" + head("로그인") + "<body class=\"login\">\n" + body
        + top_dialog(options_.top_dialog) + "</body>\n</html>\n";
}

// Only the address book is a link. The other items are spans, so clicking them goes nowhere.
std::string ConsolePages::admin_menu() const
{
    const std::string body = std::string("<div class=\"crumb\">홈 &gt; 장치 관리</div>\n"
                                         "<h1 class=\"pageTitle\">장치 관리</h1>\n<ul class=\"menuList\">\n"
                                         "<li><a href=\"")
        + paths::address_book
        + "\">주소록</a><span class=\"desc\">스캔 수신처와 팩스 수신처를 등록하고 편집합니다.</span></li>\n"
          "<li><span class=\"off\">장치 설정</span><span class=\"desc\">시스템, 용지, 날짜와 시간</span></li>\n"
          "<li><span class=\"off\">네트워크 설정</span><span class=\"desc\">IPv4, SMTP, SNMP</span></li>\n"
          "<li><span class=\"off\">보안 설정</span><span class=\"desc\">접근 제어, 관리자 인증</span></li>\n"
          "<li><span class=\"off\">장치 재시작</span><span class=\"desc\">작업이 없을 때만 가능</span></li>\n"
          "</ul>\n";
    return work_document("장치 관리", body);
}

// Lists the entries in the order given. Passwords are not among the columns.
std::string ConsolePages::address_book(const std::vector<SimEntry> &entries, std::string_view status) const
{
    std::string body = "<div class=\"crumb\">홈 &gt; 장치 관리 &gt; 주소록</div>\n<h1 class=\"pageTitle\">주소록</h1>\n"
                       "<div id=\"adrsBody\"><p class=\"loading\">주소록 정보를 읽는 중입니다...</p></div>\n";
    // An empty status returns the page with its loading text but with neither template nor script,
    // so the list never appears on that page however long a client waits.
    if (status.empty())
        return work_document("주소록", body);

    std::string rows;
    int number = 0;
    for (const SimEntry &entry : entries) {
        // Entries hold the protocol as the displayed label in capitals, unlike
        // WizardDraft::protocol_choice, which holds the lower-case form value. A port is shown for
        // FTP alone; for other protocols the cell stays, but empty, so the columns keep their
        // places.
        const bool ftp = entry.protocol == "FTP";
        // The number is the position in the vector, counted from 1, and not a stored id: if the
        // first of three entries is removed, the old 00002 is shown as 00001.
        rows += "<tr><td class=\"num\">" + padded_number(++number) + "</td><td>" + html(entry.name)
            + "</td><td>폴더</td><td>" + html(entry.protocol) + "</td><td>" + html(entry.server) + "</td><td>"
            + html(ftp ? entry.port : std::string()) + "</td><td>" + html(entry.account) + "</td></tr>\n";
    }
    // The cell spans all seven columns of the table head, so colspan has to change together with
    // the columns.
    if (rows.empty())
        rows = "<tr><td class=\"none\" colspan=\"7\">등록된 수신처가 없습니다.</td></tr>\n";

    std::string toolbar = std::string("<div class=\"toolbar\"><a class=\"btn\" href=\"") + paths::wizard_start
        + "\">사용자 추가</a> <button type=\"button\" class=\"btn\" disabled>편집</button> "
          "<button type=\"button\" class=\"btn\" disabled>삭제</button>";
    // Without this link, the toolbar offers no way to reload the list.
    if (!options_.no_refresh_link)
        toolbar += std::string(" <a class=\"btn\" href=\"") + paths::address_book + "?from=refresh\">새로 고침</a>";
    toolbar += "</div>\n";

    // Toolbar, status and table all sit in the template, so they appear together after the delay.
    // A negative address_book_delay_ms means that step_delay_ms applies: -1 with a step delay of
    // 400 waits 400 ms, whereas 0 is taken as a delay of its own. The 2000 in the count line is
    // display text and limits nothing here.
    body += "<template id=\"adrsTemplate\">\n" + toolbar + "<p class=\"status\">데이터 읽기: <span id=\"adrsStatus\">"
        + html(status)
        + "</span></p>\n<table class=\"list\">\n<thead><tr><th>등록 번호</th><th>이름</th><th>종류</th>"
          "<th>프로토콜</th><th>서버 이름 / 경로</th><th>포트 번호</th><th>로그인 사용자 "
          "이름</th></tr></thead>\n<tbody>\n"
        + rows + "</tbody>\n</table>\n<p class=\"note\">등록 수: " + std::to_string(entries.size())
        + " / 2000</p>\n</template>\n"
        + reveal_script("adrsBody", "adrsTemplate",
            options_.address_book_delay_ms >= 0 ? options_.address_book_delay_ms : options_.step_delay_ms);
    return work_document("주소록", body);
}

// Shows the progress line above the form. Its steps must agree with the ones the wizard really
// visits: if current is an optional step whose option is off, no item is highlighted.
std::string ConsolePages::step_list(WizardStep current) const
{
    std::vector<std::pair<WizardStep, std::string_view>> steps { { WizardStep::Type, "수신처 유형" },
        { WizardStep::Name, "이름" }, { WizardStep::Protocol, "프로토콜" } };
    if (options_.extra_step)
        steps.emplace_back(WizardStep::Extra, "추가 설정");
    if (options_.confirm_button)
        steps.emplace_back(WizardStep::Confirm, "등록 내용");
    std::string out = "<ol class=\"steps\">";
    int number = 0;
    for (const auto &[step, label] : steps) {
        // Numbers come from the position, so the confirmation is step 4 without the extra step and
        // step 5 with it.
        out += std::string("<li") + (step == current ? " class=\"cur\"" : "") + ">" + std::to_string(++number) + ". "
            + std::string(label) + "</li>";
    }
    return out + "</ol>\n";
}

// No radio button is preselected, so a client has to choose the folder type itself. The fax choice
// is disabled and cannot be picked.
std::string ConsolePages::type_step() const
{
    const std::string choices
        = "<ul class=\"choice\">\n"
          "<li><input type=\"radio\" id=\"destType_mail\" name=\"destType\" value=\"mail\">"
          "<label for=\"destType_mail\">이메일 수신처</label></li>\n"
          "<li><input type=\"radio\" id=\"destType_folder\" name=\"destType\" value=\"folder\">"
          "<label for=\"destType_folder\">폴더 수신처</label></li>\n"
          "<li><input type=\"radio\" id=\"destType_fax\" name=\"destType\" value=\"fax\" disabled>"
          "<label for=\"destType_fax\">팩스 수신처</label><span class=\"hint\">(팩스 옵션 미장착)</span></li>\n"
          "</ul>\n";
    const std::string guide = "<p class=\"guide\">등록할 수신처의 유형을 선택하십시오.</p>\n";
    // Here the choices move to a sibling of form_STEP, so a client that searches only inside
    // form_STEP finds no radio buttons. Both blocks still end up inside the form, and the same
    // destType value is posted.
    if (options_.type_outside_step) {
        return "<div id=\"form_STEP\" class=\"stepBox\">\n" + guide
            + "</div>\n<div id=\"typeChoice\" class=\"stepBox\">\n" + choices + "</div>\n";
    }
    return "<div id=\"form_STEP\" class=\"stepBox\">\n" + guide + choices + "</div>\n";
}

// Both fields are filled from the draft, so earlier input survives when the step is shown again.
// The registration number is only displayed and has no field, so it is not posted.
std::string ConsolePages::name_step(const WizardDraft &draft, int next_number) const
{
    return "<div id=\"form_STEP\" class=\"stepBox\">\n<table class=\"form\">\n"
        + form_row("이름(필수)", "entryNameIn", "text", draft.entry.name)
        + form_row("키 표시", "keyDisplayIn", "text", draft.key_display) + "<tr><th>등록 번호</th><td>"
        + padded_number(next_number) + " (자동 지정)</td></tr>\n</table>\n</div>\n";
}

// Writes the FTP rows and the path rows in every case and hides one group by style. Inputs hidden
// in this way are still submitted, so a post carries the fields of both groups. Both password
// fields start empty even when the draft is shown again, so they have to be retyped.
std::string ConsolePages::protocol_step(const WizardDraft &draft) const
{
    static const std::vector<std::pair<std::string, std::string>> protocols { { "smb", "SMB" }, { "ftp", "FTP" },
        { "ncp", "NCP" } };
    const std::string &chosen = draft.protocol_choice;
    std::string selector;
    for (const auto &[value, label] : protocols) {
        const bool on = value == chosen;
        // These segments are spans rather than form controls: they post nothing, and the script
        // from wizard_init_script() has to react to clicks on them.
        if (options_.no_ftp_radio) {
            selector += "<span class=\"segItem" + std::string(on ? " on" : "") + "\" data-proto=\"" + value + "\">"
                + label + "</span>";
        } else {
            selector += "<input type=\"radio\" id=\"proto_" + value + "\" name=\"folderProtocolIn\" value=\"" + value
                + "\"" + (on ? " checked" : "") + "><label for=\"proto_" + value + "\">" + label + "</label> ";
        }
    }
    // The hidden field has the same name as the radio buttons, so the posted form looks the same
    // in both variants. It starts with the draft's choice, and a click on a segment overwrites it.
    if (options_.no_ftp_radio)
        selector = "<span class=\"seg\">" + selector
            + "</span><input type=\"hidden\" name=\"folderProtocolIn\" value=\"" + html(chosen) + "\">";

    // This sets the visibility before any script runs, by the same rule as showProtocol() in the
    // page: ftp shows the FTP rows, anything else the path row.
    const bool ftp = chosen == "ftp";
    // An empty port is shown as 21, the standard FTP control port, while a port in the draft such
    // as 2121 is kept.
    const std::string port = draft.entry.port.empty() ? std::string("21") : draft.entry.port;
    return "<div id=\"form_STEP\" class=\"stepBox\">\n<table class=\"form\">\n<tbody><tr><th>프로토콜</th><td>"
        + selector + "</td></tr></tbody>\n<tbody id=\"pathRows\"" + (ftp ? " style=\"display:none\"" : "") + ">\n"
        + form_row("경로(필수)", "folderPathIn", "text", draft.path) + "</tbody>\n<tbody id=\"ftpRows\""
        + (ftp ? "" : " style=\"display:none\"") + ">\n" + form_row("포트 번호(필수)", "folderPortNoIn", "text", port)
        + form_row("서버 이름(필수)", "folderServerNameIn", "text", draft.entry.server)
        + form_row("경로", "folderFtpPathIn", "text", "") + "</tbody>\n<tbody>\n"
        + form_row("로그인 사용자 이름", "folderAuthUserNameIn", "text", draft.entry.account)
        + form_row("로그인 암호", "wk_folderPasswordIn", "password", "")
        + form_row("로그인 암호 확인", "wk_folderPasswordConfirmIn", "password", "") + "</tbody>\n</table>\n</div>\n";
}

// Fixed defaults, not taken from the draft: priority 5 of 1 to 10 and the group box ticked.
// Showing the step again brings these back.
std::string ConsolePages::extra_step() const
{
    std::string options;
    for (int priority = 1; priority <= 10; ++priority)
        options += "<option value=\"" + std::to_string(priority) + "\"" + (priority == 5 ? " selected" : "") + ">"
            + std::to_string(priority) + "</option>";
    return "<div id=\"form_STEP\" class=\"stepBox\">\n<p class=\"guide\">표시 순서와 등록 그룹을 지정하십시오.</p>\n"
           "<table class=\"form\">\n<tr><th><label for=\"entryDisplayPriorityIn\">표시 우선순위</label></th><td>"
           "<select id=\"entryDisplayPriorityIn\" name=\"entryDisplayPriorityIn\">"
        + options
        + "</select></td></tr>\n<tr><th>등록 그룹</th><td><input type=\"checkbox\" id=\"groupFrequentIn\" "
          "name=\"groupFrequentIn\" value=\"1\" checked><label for=\"groupFrequentIn\">자주 사용</label></td></tr>\n"
          "</table>\n</div>\n";
}

// The summary is read-only text with no inputs, so the form posts just the hidden wizardStep. The
// protocol comes from draft.entry, not from protocol_choice, so the entry must be filled in before
// this step is drawn. It writes its own buttons because the submit label differs from the one in
// next_buttons().
std::string ConsolePages::confirm_step(const WizardDraft &draft) const
{
    const SimEntry &entry = draft.entry;
    return "<div id=\"form_STEP\" class=\"stepBox\">\n<p class=\"guide\">다음 내용으로 수신처를 등록합니다.</p>\n"
           "<table class=\"form\">\n<tr><th>이름</th><td>"
        + html(entry.name) + "</td></tr>\n<tr><th>프로토콜</th><td>" + html(entry.protocol)
        + "</td></tr>\n<tr><th>서버 이름 / 경로</th><td>" + html(entry.server)
        + "</td></tr>\n<tr><th>포트 번호</th><td>" + html(entry.port)
        + "</td></tr>\n<tr><th>로그인 사용자 이름</th><td>" + html(entry.account)
        + "</td></tr>\n</table>\n</div>\n<div class=\"buttons\"><button type=\"submit\" class=\"btn "
          "primary\">확인</button> "
        + cancel_link() + "</div>\n";
}

// The result is the after code of reveal_script(): it relies on that function's variable body and
// must run after the clone, since the listeners attach to elements that exist only then. One
// script serves all the steps, because querySelectorAll() simply finds nothing where a control is
// absent.
std::string ConsolePages::wizard_init_script() const
{
    std::string script
        = "    var root = body;\n"
          "    function showProtocol(p) {\n"
          "      var ftp = document.getElementById('ftpRows'), path = document.getElementById('pathRows');\n"
          "      if (ftp) ftp.style.display = p === 'ftp' ? '' : 'none';\n"
          "      if (path) path.style.display = p === 'ftp' ? 'none' : '';\n"
          "    }\n"
          "    root.querySelectorAll('input[type=radio][name=folderProtocolIn]').forEach(function (r) {\n"
          "      r.addEventListener('change', function () { if (r.checked) showProtocol(r.value); });\n"
          "    });\n"
          "    root.querySelectorAll('.segItem').forEach(function (s) {\n"
          "      s.addEventListener('click', function () {\n"
          "        root.querySelectorAll('.segItem').forEach(function (o) { o.classList.toggle('on', o === s); });\n"
          "        root.querySelector('input[name=folderProtocolIn]').value = s.dataset.proto;\n"
          "        showProtocol(s.dataset.proto);\n"
          "      });\n"
          "    });\n";
    // Trimming happens when a field loses focus, so a value read back right after typing can still
    // have its spaces, while the posted one may not.
    if (options_.trim_fields) {
        script += "    root.querySelectorAll('input[type=text], input[type=password]').forEach(function (f) {\n"
                  "      f.addEventListener('blur', function () { f.value = f.value.trim(); });\n"
                  "    });\n";
    }
    // The names go into the selector unescaped and must be plain field names. The field is cleared
    // as focus leaves it, so typing appears to work and the value is gone afterwards. For a field
    // that is also trimmed, this listener runs second.
    for (const std::string &name : options_.empty_on_blur) {
        script += "    root.querySelectorAll('input[name=\"" + name
            + "\"]').forEach(function (f) {\n"
              "      f.addEventListener('blur', function () { f.value = ''; });\n"
              "    });\n";
    }
    return script;
}

// Wraps the current step's content in the form. The template stands outside the form, but its
// clone lands in stepBody inside it, which makes the inputs and the submit button part of the
// form. Before that there is no button to press. A non-empty alert is shown twice, as a paragraph
// and as a browser alert.
std::string ConsolePages::wizard_step(const WizardDraft &draft, int next_number, std::string_view alert) const
{
    std::string content;
    // The confirmation is the one step without next_buttons(), as its content already includes the
    // buttons.
    switch (draft.step) {
    case WizardStep::Type:
        content = type_step() + next_buttons();
        break;
    case WizardStep::Name:
        content = name_step(draft, next_number) + next_buttons();
        break;
    case WizardStep::Protocol:
        content = protocol_step(draft) + next_buttons();
        break;
    case WizardStep::Extra:
        content = extra_step() + next_buttons();
        break;
    case WizardStep::Confirm:
        content = confirm_step(draft);
        break;
    }

    std::string body
        = "<div class=\"crumb\">홈 &gt; 장치 관리 &gt; 주소록</div>\n<h1 class=\"pageTitle\">수신처 등록</h1>\n"
        + step_list(draft.step);
    if (!alert.empty())
        body += "<p class=\"error\">" + html(alert) + "</p>\n";
    // The hidden wizardStep names the step that this page shows, so the post says which step's
    // fields it carries.
    body += std::string("<form id=\"wizardForm\" method=\"post\" action=\"") + paths::wizard
        + "\" autocomplete=\"off\">\n<input type=\"hidden\" name=\"wizardStep\" value=\"" + wizard_step_name(draft.step)
        + "\">\n<div id=\"stepBody\"><p class=\"loading\">화면을 준비하는 중입니다...</p></div>\n</form>\n"
          "<template id=\"stepTemplate\">\n"
        + content + "</template>\n"
        + reveal_script("stepBody", "stepTemplate", options_.step_delay_ms, wizard_init_script());
    // Placed after the reveal script, so the timer is already running when the alert opens; its
    // callback still has to wait until the alert is answered.
    if (!alert.empty())
        body += "<script>alert(" + js_string(alert) + ");</script>\n";
    return work_document("수신처 등록", body);
}

// Stands in for a wizard page and sends the browser back to the address book by itself.
std::string ConsolePages::address_book_full_notice() const
{
    static const std::string_view full = "오류: 주소록이 가득 찼습니다…";
    // The alert blocks the script, so the redirect starts only once it is dismissed.
    // location.replace() leaves no history entry, so going back does not return to this notice.
    return work_document("수신처 등록",
        "<div class=\"crumb\">홈 &gt; 장치 관리 &gt; 주소록</div>\n<h1 class=\"pageTitle\">수신처 등록</h1>\n"
        "<p class=\"error\">"
            + html(full) + "</p>\n<script>alert(" + js_string(full) + ");\nlocation.replace("
            + js_string(std::string(paths::address_book) + "?from=wizard") + ");</script>\n");
}

// Stays where it is, without a redirect or a sign-in link of its own: the way to sign in is the
// link in the header frame.
std::string ConsolePages::guest_notice() const
{
    return work_document("로그인 필요",
        "<div class=\"crumb\">홈</div>\n<h1 class=\"pageTitle\">접근할 수 없음</h1>\n"
        "<p class=\"note\">이 화면은 관리자로 로그인한 후 사용할 수 있습니다. 머리글 영역에서 로그인하십시오.</p>\n");
}

} // namespace tavelin::sim
