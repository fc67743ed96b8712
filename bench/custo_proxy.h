// What the delay proxy itself adds to a round trip, measured with an echo server beside it: small
// messages sent and echoed back directly and through the proxy.
#pragma once

#include <QList>
#include <chrono>
#include <cstdint>
#include <thread>

// An echo server on a loopback port of its own, on a thread of its own, echoing every connection
// it accepts until the client closes it.
class TServidorEco {
public:
    TServidorEco();
    ~TServidorEco();
    TServidorEco(const TServidorEco&) = delete;
    TServidorEco& operator=(const TServidorEco&) = delete;

    std::uint16_t Porta() const { return FPorta; }

private:
    std::uint16_t FPorta = 0;   // set by FEscuta's initialisation, so declared before it
    int FEscuta = -1;
    std::thread FThread;
};

// The time of QUANTIDADE round trips of a small message to the echo server on PORTA, in us.
QList<double> MedirIdasEVoltas(std::uint16_t porta, int quantidade);

// Prints the median and 99th percentile round trip to an echo server directly and through a delay
// proxy with no delay, and what the proxy adds; then the round trip through it with each of
// ATRASOS, to show the delay it keeps.
void RelatarCustoProxy(const QList<std::chrono::microseconds>& atrasos);
