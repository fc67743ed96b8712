// The Modbus TCP server of the simulated PLC: listens on loopback, holds the whole range of
// holding registers and answers each client's request on the event loop's thread as it arrives,
// so that after every request the program sees what it wrote, in order, and may change the
// registers before the next; the program may also have a request refused or the connection
// closed instead, as a faulty PLC or link would.
#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <functional>
#include <modbus.h>

class QSocketNotifier;

// A client's request as the server sees it before answering: its function code and, for a write,
// the registers written from REGISTRO on; for a read, the QUANTIDADE registers read from REGISTRO.
struct TPedidoModbus {
    int funcao = 0;
    int registro = 0;
    int quantidade = 0;
    QList<quint16> valores;

    // Whether it writes VALOR to REGISTRADOR.
    bool Escreve(int registrador, quint16 valor) const;
    // Whether it reads REGISTRADOR.
    bool Le(int registrador) const;
};

// How the server handles a request: answers it, answers it with a Modbus exception without doing
// it, or closes the client's connection without doing or answering it.
enum class TAtendimento { Responder, Excecao, Fechar };

class TServidorModbus : public QObject {
    Q_OBJECT

public:
    TServidorModbus();
    ~TServidorModbus() override;

    // Listens on 127.0.0.1:PORTA; false with the reason in ERRO.
    bool Escutar(quint16 porta, QString& erro);
    quint16 Ler(int registrador) const { return registradores->tab_registers[registrador]; }
    void Escrever(int registrador, quint16 valor) { registradores->tab_registers[registrador] = valor; }
    // TRIAGEM decides how each request is handled; without it every request is answered.
    void DefinirTriagem(std::function<TAtendimento(const TPedidoModbus&)> triagem) { FTriagem = std::move(triagem); }

signals:
    // A client's request has been answered.
    void Atendida();

private:
    void Aceitar();
    void Atender(int cliente);
    void Desconectar(int cliente);
    TPedidoModbus LerPedido(const uint8_t* requisicao, int tamanho) const;
    // Answers the request as TRIAGEM says; false when the connection is to be closed.
    bool Responder(const uint8_t* requisicao, int tamanho);

    modbus_t* contexto = nullptr;
    modbus_mapping_t* registradores = nullptr;
    int escuta = -1;
    QSocketNotifier* notificadorEscuta = nullptr;
    QHash<int, QSocketNotifier*> clientes;   // by socket
    std::function<TAtendimento(const TPedidoModbus&)> FTriagem;
};
