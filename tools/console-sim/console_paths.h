/*
 * Holds the request paths and the cookie name that the server registers, redirects to and reads,
 * so a path changes in one place. In the server, the handlers behind /web/entry demand a session,
 * while those behind /web/guest answer without one.
 */
#pragma once

namespace tavelin::sim::paths {

inline constexpr const char *main_frame = "/web/guest/ko/websys/webArch/mainFrame.cgi";
inline constexpr const char *header = "/web/guest/ko/websys/webArch/header.cgi";
// The style sheet the older model's frameset links (--bare-header).
inline constexpr const char *frameset_style = "/web/guest/ko/websys/webArch/frameset.css";
inline constexpr const char *top_page = "/web/guest/ko/websys/webArch/topPage.cgi";
inline constexpr const char *auth_form = "/web/guest/ko/websys/webArch/authForm.cgi";
inline constexpr const char *login = "/web/guest/ko/websys/webArch/login.cgi";
inline constexpr const char *logout = "/web/guest/ko/websys/webArch/logout.cgi";
inline constexpr const char *admin_menu = "/web/entry/ko/websys/config/adminMenu.cgi";
inline constexpr const char *address_book = "/web/entry/ko/address/adrsList.cgi";
inline constexpr const char *wizard_start = "/web/entry/ko/address/adrsWizardStart.cgi";
inline constexpr const char *wizard = "/web/entry/ko/address/adrsWizard.cgi";

// The /__sim/ prefix matters: the server's pre-routing handler matches on it to keep these
// requests out of the request log and free of the configured delay.
inline constexpr const char *sim_state = "/__sim/state";
inline constexpr const char *sim_reset = "/__sim/reset";

inline constexpr const char *session_cookie = "consoleSession";

} // namespace tavelin::sim::paths
