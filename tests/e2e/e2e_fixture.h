#pragma once

#include <gtest/gtest.h>

#include <string>

#include "e2e_run.h"
#include "host/system_browser.h"
#include "qt_printers.h"

namespace tavelin::test {

// Every case runs on a console with the extra step and the confirmation, unless it says otherwise,
// so that neither optional click spends its 2500 ms.
inline const QStringList quick = { QStringLiteral("--extra-step"), QStringLiteral("--confirm-button") };

inline const QString sign_in_hint = QStringLiteral("주의: 로그인되지 않았습니다. 관리자 ID/PW를 확인하세요.");

class RegistrationE2e : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!find_system_browser().found())
            GTEST_SKIP() << "no Chromium, Chrome or Edge installed";
    }
    void expect_clean() const
    {
        EXPECT_EQ(hygiene.browser_processes(), QStringList {});
        EXPECT_EQ(hygiene.leftovers(), QStringList {});
    }
    RunHygiene hygiene;
};

struct VariationCase
{
    const char *what;
    QStringList sim_options;
    int items;
    RunOutcome::Kind kind;
    QString text; // the outcome's text; empty: the usual success text
    QStringList lines; // must appear
    QStringList absent_lines; // must not appear
    int entries; // registered afterwards
    bool console_trims = false; // the console stored its fields trimmed
};

inline void PrintTo(const VariationCase &c, std::ostream *os)
{
    *os << c.what;
}

class Variation : public RegistrationE2e, public testing::WithParamInterface<VariationCase>
{
};

inline std::string case_name(const testing::TestParamInfo<VariationCase> &info)
{
    return info.param.what;
}

inline const QString ok = QString();

} // namespace tavelin::test
