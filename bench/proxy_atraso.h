// A loopback TCP proxy that puts a network's delay between a client and its server: every chunk
// read from the server is forwarded to the client a fixed time after it arrived, in order; what
// the client sends passes at once. It runs on a thread of its own; the delay can be changed while
// connections are open (chunks read after the change take the new one).
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

class TProxyAtraso {
public:
    // Listens on a free loopback port and connects each client it accepts to PORTADESTINO on
    // loopback.
    explicit TProxyAtraso(std::uint16_t portaDestino);
    ~TProxyAtraso();
    TProxyAtraso(const TProxyAtraso&) = delete;
    TProxyAtraso& operator=(const TProxyAtraso&) = delete;

    std::uint16_t Porta() const { return FPorta; }
    void MudarAtraso(std::chrono::microseconds atraso) { FAtraso = atraso.count(); }

private:
    void Rodar();

    std::uint16_t FPortaDestino;
    std::uint16_t FPorta = 0;   // set by FEscuta's initialisation, so declared before it
    int FEscuta = -1;
    // Written once to stop the thread.
    int FParar[2] = {-1, -1};
    std::atomic<std::int64_t> FAtraso{0};   // us
    std::thread FThread;
};

// A listening loopback socket on a free port: its descriptor and the port.
int EscutarLoopback(std::uint16_t& porta);
// A connected loopback socket to PORTA, with Nagle's delay off.
int ConectarLoopback(std::uint16_t porta);
