#include "servidor_modbus.h"

#include "saida_simulador.h"

#include <QSocketNotifier>
#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int QuantidadeRegistradores = 65536;
constexpr int ConexoesPendentes = 8;

QString DescreverErro()
{
    return QString::fromLocal8Bit(modbus_strerror(errno));
}

} // namespace

TServidorModbus::TServidorModbus()
    : registradores(modbus_mapping_new(0, 0, QuantidadeRegistradores, 0))
{
}

TServidorModbus::~TServidorModbus()
{
    for (auto c = clientes.cbegin(); c != clientes.cend(); ++c) {
        delete c.value();
        ::close(c.key());
    }
    delete notificadorEscuta;
    if (escuta >= 0)
        ::close(escuta);
    if (contexto)
        modbus_free(contexto);
    modbus_mapping_free(registradores);
}

bool TServidorModbus::Escutar(quint16 porta, QString& erro)
{
    contexto = modbus_new_tcp("127.0.0.1", porta);
    if (contexto)
        escuta = modbus_tcp_listen(contexto, ConexoesPendentes);
    if (!contexto || escuta < 0) {
        erro = QString("não foi possível escutar na porta %1: %2.").arg(porta).arg(DescreverErro());
        return false;
    }
    notificadorEscuta = new QSocketNotifier(static_cast<qintptr>(escuta), QSocketNotifier::Read, this);
    connect(notificadorEscuta, &QSocketNotifier::activated, this, &TServidorModbus::Aceitar);
    return true;
}

void TServidorModbus::Aceitar()
{
    const int cliente = ::accept4(escuta, nullptr, nullptr, SOCK_CLOEXEC);
    if (cliente < 0) {
        EscreverAviso(QString("conexão de cliente recusada: %1.").arg(DescreverErro()));
        return;
    }
    auto* notificador = new QSocketNotifier(static_cast<qintptr>(cliente), QSocketNotifier::Read, this);
    connect(notificador, &QSocketNotifier::activated, this, [this, cliente] { Atender(cliente); });
    clientes.insert(cliente, notificador);
    EscreverAviso(QString("cliente conectado; %1 conectado(s).").arg(clientes.size()));
}

// Reads one request, which arrives whole within libmodbus's byte time-out once its first byte is
// there, and answers it from the registers; a client that closed or sent what is not a request is
// dropped.
void TServidorModbus::Atender(int cliente)
{
    uint8_t requisicao[MODBUS_TCP_MAX_ADU_LENGTH];
    modbus_set_socket(contexto, cliente);
    const int tamanho = modbus_receive(contexto, requisicao);
    if (tamanho < 0 || (tamanho > 0 && modbus_reply(contexto, requisicao, tamanho, registradores) < 0)) {
        Desconectar(cliente);
        return;
    }
    if (tamanho > 0)
        emit Atendida();
}

void TServidorModbus::Desconectar(int cliente)
{
    QSocketNotifier* notificador = clientes.take(cliente);
    notificador->setEnabled(false);
    notificador->deleteLater();
    ::close(cliente);
    EscreverAviso(QString("cliente desconectado; %1 conectado(s).").arg(clientes.size()));
}
