#pragma once

#include <vector>

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include "console/run_command.h"
#include "fake_automation.h"
#include "items/registration_item.h"
#include "run_hygiene.h"
#include "sim_process.h"

namespace tavelin::test {

// Three destinations that exercise quoting, a signed port, a full-width port and blanks in a password.
std::vector<RowValues> three_rows();

// What the simulator should hold after those three rows went through.
QJsonArray three_entries();

struct E2eRun
{
    RunOutcome outcome;
    QStringList lines;
};

// One whole run through the run command and the product's runs, with the real engine (isolated from
// the network) and the system's Chromium, against the simulator; `default_timeout_ms` is the engine's.
E2eRun run_against(const QString &printer, const std::vector<RowValues> &rows, const QString &admin_pw = QString(),
    int default_timeout_ms = 30000);

// The lines of `lines` that mention any of the secrets.
QStringList lines_with_secrets(const QStringList &lines, const QStringList &secrets);

} // namespace tavelin::test

#include <QJsonDocument>

inline void PrintTo(const QJsonArray &array, std::ostream *os)
{
    *os << QJsonDocument(array).toJson(QJsonDocument::Indented).toStdString();
}
