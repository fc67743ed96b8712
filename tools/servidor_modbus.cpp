/*
 * Serves several Modbus clients from one libmodbus context on the event loop. A notifier on the
 * listening socket leads to accepting a client, and a notifier on each client socket leads to
 * receiving one request, passing it to the triage and answering it from the shared registers. The
 * table of clients ties each socket to its notifier, and both are released together. Escutar has
 * to succeed before any of this can happen.
 */
#include "servidor_modbus.h"

#include "saida_simulador.h"

#include <QSocketNotifier>
#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// One register for each 16-bit address, so a register number from 0 to 65535 is a valid index for
// Ler and Escrever.
constexpr int QuantidadeRegistradores = 65536;
constexpr int ConexoesPendentes = 8;

// Reads errno, so it has to be called before another call can overwrite it.
QString DescreverErro()
{
    return QString::fromLocal8Bit(modbus_strerror(errno));
}

// Modbus sends the high byte first: 0x12, 0x34 is 0x1234.
quint16 LerPalavra(const uint8_t* bytes)
{
    return static_cast<quint16>(bytes[0] << 8 | bytes[1]);
}

} // namespace

// A write of three values from register 100 holds register 102 at index 2. A read carries no
// values, so the answer is false.
bool TPedidoModbus::Escreve(int registrador, quint16 valor) const
{
    const qsizetype indice = registrador - registro;
    return indice >= 0 && indice < valores.size() && valores[indice] == valor;
}

bool TPedidoModbus::Le(int registrador) const
{
    return funcao == MODBUS_FC_READ_HOLDING_REGISTERS && registrador >= registro
           && registrador < registro + quantidade;
}

TServidorModbus::TServidorModbus()
    : registradores(modbus_mapping_new(0, 0, QuantidadeRegistradores, 0))
{
}

// Each notifier goes before its socket is closed, so that none watches a closed descriptor. The
// sockets are closed here because modbus_free does not close them.
TServidorModbus::~TServidorModbus()
{
    for (auto c = clientes.cbegin(); c != clientes.cend(); ++c) {
        delete c.value();
        ::close(c.key());
    }
    delete notificadorEscuta;
    if (escuta >= 0)
        ::close(escuta);
    // Still null if Escutar was never called.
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
    // Accepts directly, leaving the shared context's socket alone; SOCK_CLOEXEC keeps the
    // connection out of programs started by this one. A further waiting client triggers the
    // notifier again.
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
    // The context holds one socket at a time, so it is pointed at this client before receiving;
    // the reply then goes to the same client.
    modbus_set_socket(contexto, cliente);
    const int tamanho = modbus_receive(contexto, requisicao);
    // A length of 0 is a request libmodbus chose to ignore: the client stays connected and nothing
    // is signalled.
    if (tamanho < 0 || (tamanho > 0 && !Responder(requisicao, tamanho))) {
        Desconectar(cliente);
        return;
    }
    if (tamanho > 0)
        emit Atendida();
}

bool TServidorModbus::Responder(const uint8_t* requisicao, int tamanho)
{
    // The triage comes first because modbus_reply carries out a write while answering it.
    const TAtendimento atendimento = FTriagem ? FTriagem(LerPedido(requisicao, tamanho)) : TAtendimento::Responder;
    if (atendimento == TAtendimento::Fechar)
        return false;
    if (atendimento == TAtendimento::Excecao)
        return modbus_reply_exception(contexto, requisicao, MODBUS_EXCEPTION_SLAVE_OR_SERVER_FAILURE) >= 0;
    return modbus_reply(contexto, requisicao, tamanho, registradores) >= 0;
}

// The function code and, for a write of one or many holding registers, what it writes.
TPedidoModbus TServidorModbus::LerPedido(const uint8_t* requisicao, int tamanho) const
{
    const int cabecalho = modbus_get_header_length(contexto);
    TPedidoModbus pedido;
    // Too short to hold a function code: the request keeps funcao 0 and matches neither Le nor
    // Escreve.
    if (tamanho <= cabecalho)
        return pedido;
    const uint8_t* corpo = requisicao + cabecalho;
    const int resto = tamanho - cabecalho;
    pedido.funcao = corpo[0];
    // Five bytes: function code, two of address and two of count or value.
    if (pedido.funcao == MODBUS_FC_READ_HOLDING_REGISTERS && resto >= 5) {
        pedido.registro = LerPalavra(corpo + 1);
        pedido.quantidade = LerPalavra(corpo + 3);
    } else if (pedido.funcao == MODBUS_FC_WRITE_SINGLE_REGISTER && resto >= 5) {
        pedido.registro = LerPalavra(corpo + 1);
        pedido.valores.append(LerPalavra(corpo + 3));
    } else if (pedido.funcao == MODBUS_FC_WRITE_MULTIPLE_REGISTERS && resto >= 6) {
        pedido.registro = LerPalavra(corpo + 1);
        const int quantidade = LerPalavra(corpo + 3);
        // Values start at byte 6, after the byte count. The loop stops at the announced count or
        // at the bytes received, whichever ends first: with 10 bytes it reads at most two values.
        for (int i = 0; i < quantidade && 6 + 2 * i + 1 < resto; ++i)
            pedido.valores.append(LerPalavra(corpo + 6 + 2 * i));
    }
    return pedido;
}

void TServidorModbus::Desconectar(int cliente)
{
    QSocketNotifier* notificador = clientes.take(cliente);
    // This can run inside the notifier's own signal, so it is silenced now and deleted later,
    // before the descriptor is closed and its number can be reused.
    notificador->setEnabled(false);
    notificador->deleteLater();
    ::close(cliente);
    EscreverAviso(QString("cliente desconectado; %1 conectado(s).").arg(clientes.size()));
}
