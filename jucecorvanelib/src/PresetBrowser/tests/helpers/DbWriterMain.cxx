// Writes the shared preset database in short transactions, as another plug-in process would:
// with a pause after each, so that the other process's busy wait finds the file free.
// Usage: presetbrowser_db_writer <database> <tag> <count>. Exit code 0 when every write landed.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "jucecorvanelib/src/PresetBrowser/Database.h"

int main(int argc, char** argv)
{
    using namespace Corvane::JuceCorvaneLib;
    if (argc != 4)
        return 2;
    try
    {
        Database database(argv[1]);
        if (!database.IsLoaded())
            return 3;
        const std::string tag = argv[2];
        const int count = std::atoi(argv[3]);
        int failures = 0;
        for (int i = 0; i < count; ++i)
        {
            ScopedTransaction transaction(database);
            const int rc = database.execute(SqlFragment("INSERT INTO Status (name, value, timestamp) VALUES (?, ?, ?)",
                                                        {tag + "-" + std::to_string(i), tag, std::string("0")}));
            if (rc != 0 || !transaction.Commit())
                ++failures;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::printf("%d\n", failures);
        return failures == 0 ? 0 : 1;
    }
    catch (...)
    {
        return 4;
    }
}
