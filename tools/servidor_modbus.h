// The Modbus TCP server of the simulated PLC: listens on loopback, holds the whole range of
// holding registers and answers each client's request on the event loop's thread as it arrives,
// so that after every request the program sees what it wrote, in order, and may change the
// registers before the next.
#pragma once

#include <QHash>
#include <QObject>
#include <modbus.h>

class QSocketNotifier;

class TServidorModbus : public QObject {
    Q_OBJECT

public:
    TServidorModbus();
    ~TServidorModbus() override;

    // Listens on 127.0.0.1:PORTA; false with the reason in ERRO.
    bool Escutar(quint16 porta, QString& erro);
    quint16 Ler(int registrador) const { return registradores->tab_registers[registrador]; }
    void Escrever(int registrador, quint16 valor) { registradores->tab_registers[registrador] = valor; }

signals:
    // A client's request has been answered.
    void Atendida();

private:
    void Aceitar();
    void Atender(int cliente);
    void Desconectar(int cliente);

    modbus_t* contexto = nullptr;
    modbus_mapping_t* registradores = nullptr;
    int escuta = -1;
    QSocketNotifier* notificadorEscuta = nullptr;
    QHash<int, QSocketNotifier*> clientes;   // by socket
};
