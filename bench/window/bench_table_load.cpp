// Times "CSV 불러오기" of 1,000, 5,000 and 10,000 rows into a shown destination table, until the
// window has laid out and painted the rows (offscreen unless QT_QPA_PLATFORM says otherwise).
//   tavelin-bench-table-load [ROWS...]
#include <chrono>
#include <cstdio>

#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>

#include "ui/csv_import.h"
#include "ui/destination_table.h"

namespace {

// Writes a header and the given number of rows, and returns the path. The file is closed on
// return, so its contents are on disk before they are loaded.
QString write_items(const QTemporaryDir &dir, int rows)
{
    const QString path = dir.filePath(QStringLiteral("items-%1.csv").arg(rows));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("name,host,port,user,pw,pw_confirm\n");
    // The first arg fills every %1, which keeps names and users distinct; the last part of the
    // host cycles through 1 to 250, so row 249 gets 250 and row 250 gets 1 again.
    for (int i = 0; i < rows; ++i)
        file.write(QStringLiteral("스캔-%1,192.0.2.%2,21,scan%1,pw%1,pw%1\n").arg(i).arg(i % 250 + 1).toUtf8());
    return path;
}

double load_seconds(const QString &path)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *table = new tavelin::DestinationTable(&window);
    layout->addWidget(table->table_bar());
    layout->addWidget(table->table_area());
    window.resize(1200, 720);
    window.show();
    // Lets the empty window show itself before the clock starts, so that this is not measured.
    QApplication::processEvents();

    tavelin::CsvImport import(*table);
    const auto start = std::chrono::steady_clock::now();
    import.load(path);
    QApplication::sendPostedEvents();
    QApplication::processEvents();
    window.repaint();
    const auto end = std::chrono::steady_clock::now();
    // Checked after the clock has stopped; a failure is only reported, and the time is still
    // returned.
    if (table->rows().empty() || table->rows().back().idx_label->text().isEmpty())
        std::fprintf(stderr, "the rows did not arrive\n");
    return std::chrono::duration<double>(end - start).count();
}

} // namespace

int main(int argc, char **argv)
{
    // Has to come before QApplication, which picks its platform when constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QList<int> counts { 1000, 5000, 10000 };
    if (argc > 1) {
        counts.clear();
        for (int i = 1; i < argc; ++i)
            counts.append(QByteArray(argv[i]).toInt());
    }
    QTemporaryDir dir;
    for (const int rows : counts) {
        const double seconds = load_seconds(write_items(dir, rows));
        // 1e6 is 1,000 ms times 1,000 rows: 0.5 s for 5,000 rows prints 100.0 ms.
        std::printf("%6d rows: %7.3f s (%.1f ms per 1,000 rows)\n", rows, seconds, seconds * 1e6 / rows);
        std::fflush(stdout);
    }
    return 0;
}
