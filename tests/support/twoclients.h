#pragma once
// Two clients meeting in the database: each runs one command on its own connection in its own
// thread; the first holds its transaction open a while after its work, so the second runs
// into whatever the first has locked or written.
#include "data/objects/dblink.h"
#include "platform/core/db.h"

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace pm::test {

struct ClientOutcome {
    bool committed = false;
    QString error;
};

inline std::array<ClientOutcome, 2> RunTwoClients(const ConnectionSettings& cs, const std::function<void(Db& own, int client)>& body)
{
    std::atomic<bool> firstWrote{false};
    std::array<ClientOutcome, 2> out;
    auto client = [&](int n) {
        Db own(cs, QStringLiteral("client%1").arg(n));
        if (!own.open()) {
            out[size_t(n)].error = QStringLiteral("no connection");
            firstWrote = true;
            return;
        }
        if (n == 1)
            while (!firstWrote)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        out[size_t(n)].committed = RunCommand(own, [&] {
            body(own, n);
            if (n == 0) {
                firstWrote = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(400));
            }
        }, [&](const QString& e) { out[size_t(n)].error = e; });
        firstWrote = true;
    };
    std::thread a(client, 0), b(client, 1);
    a.join();
    b.join();
    return out;
}

} // namespace pm::test
