// TCP links to the conveyor equipment. The station is the server of Torfresma equipment (each
// message received is answered on the connection that sent it) and the client of Aplipack
// equipment. Both live on a thread of their own, cut what they receive into messages by the
// equipment's layout and queue every message in a hand-over slot. While a link cannot receive
// (its port does not open, the equipment's address does not resolve, the connection is lost) it
// tries again by itself and says why in its situation. Texts cross the wire in the Latin-1 code
// page the equipment speaks.
#pragma once

#include "separador_mensagens.h"
#include "slot_entrega.h"

#include <QHash>
#include <QHostAddress>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>

// How the operator's texts name the peer of a connection that failed.
struct TNomesPar {
    QString encerradaPor;  // "conexão encerrada ..."
    QString enderecoDe;    // "endereço ... não encontrado"
    QString sujeito;       // "... não respondeu a tempo"
    static const TNomesPar Equipamento;
    static const TNomesPar Balanca;
};

// Why a port could not be listened on, or a connection to PAR failed or ended, as the operator
// reads it.
QString DescreverErroSocket(QAbstractSocket::SocketError erro, const QString& textoSistema, const TNomesPar& par);

// What a link reports: its situation changed (empty: it can receive), or a line for the log.
struct TAvisosLink {
    std::function<void(const QString& situacao)> situacao;
    std::function<void(const QString& texto)> registrar;
};

// Why a link cannot receive (empty: it can), read from any thread. A change is logged and reported
// through the link's notices.
class TSituacaoLink {
public:
    explicit TSituacaoLink(TAvisosLink avisos) : FAvisos(std::move(avisos)) {}
    void Definir(const QString& situacao);
    // Back to empty without a notice (the link was closed).
    void Limpar();
    // Hands the situation to MOSTRAR while no change can come between, so that a status shown
    // from another thread is never older than the change's own notice.
    void Mostrar(const std::function<void(const QString&)>& mostrar) const;
    // A line for the log.
    void Registrar(const QString& texto) const;

private:
    TAvisosLink FAvisos;
    mutable QRecursiveMutex FTrava;
    QString FTexto;
};

class TServidorAutomatizacao : public QObject {
    Q_OBJECT

public:
    // How often a port that did not open and an address that did not resolve are tried again.
    static constexpr int EsperaNovaTentativa = 5000;

    TServidorAutomatizacao(TSlotEntrega& destino, TAvisosLink avisos, QObject* parent = nullptr);

    // Listens on PORTA, trying again while the port cannot be opened. When HOSTPERMITIDO is set,
    // only connections from its addresses are accepted; while it does not resolve, none is.
    // False when the port did not open at once (Situacao() tells why).
    bool Abrir(quint16 porta, const QString& hostPermitido);
    // Empty when the link can receive; otherwise why it cannot (any thread).
    const TSituacaoLink& Situacao() const { return FSituacao; }
    // Whether Abrir was called since the last Fechar (the port may still be retried).
    bool Aberto() const { return FAberto; }
    // Why the port did not open; empty when it listens.
    const QString& ErroPorta() const { return FErroPorta; }
    quint16 Porta() const { return FPorta; }
    const QString& HostPermitido() const { return FHostPermitido; }
    void Fechar();
    // Queues TEXTO for the connection ORIGEM, from any thread and without waiting; answers leave
    // in the order they are given. One that cannot be delivered is logged.
    void Responder(quint64 origem, const QString& texto);
    // While suspended, what the equipment sends stays unread in its connections; Retomar reads it.
    void Suspender() { FSuspenso = true; }
    void Retomar();

private:
    // One connection of the equipment with the part of a message it has sent so far.
    struct TConexao {
        QPointer<QTcpSocket> socket;
        TSeparadorMensagens separador{TSeparadorMensagens::TFormato::Torfresma};
        QTimer espera;
    };

    void Escutar();
    void ResolverHostPermitido();
    void AceitarConexoes();
    bool Permitido(const QHostAddress& endereco) const;
    void LerMensagens(quint64 origem);
    void EncerrarParcial(quint64 origem);
    void Entregar(quint64 origem, const TMensagemRecebida& mensagem);
    void Enviar(quint64 origem, const QString& texto);
    void AtualizarSituacao();

    TSlotEntrega& FDestino;
    TSituacaoLink FSituacao;
    QTcpServer FServidor;
    QTimer FNovaTentativa;
    bool FAberto = false;
    quint16 FPorta = 0;
    QString FHostPermitido;
    QList<QHostAddress> FEnderecosPermitidos;
    quint64 FConsultaHost = 0;
    QString FErroPorta;
    // The last connection refused for not coming from the equipment's address.
    QString FUltimaRecusa;
    QHash<quint64, std::shared_ptr<TConexao>> FConexoes;
    quint64 FProximaOrigem = 1;
    bool FSuspenso = false;
};

class TClienteAutomatizacao : public QObject {
    Q_OBJECT

public:
    TClienteAutomatizacao(TSlotEntrega& destino, TAvisosLink avisos, QObject* parent = nullptr);

    // Connects to HOST:PORTA without waiting, and again whenever the connection is lost.
    void Abrir(const QString& host, quint16 porta);
    bool Ativo() const { return FSocket.state() == QAbstractSocket::ConnectedState; }
    // Empty when the link can receive; otherwise why it cannot (any thread).
    const TSituacaoLink& Situacao() const { return FSituacao; }
    QString Host() const { return FHost; }
    quint16 Porta() const { return FPorta; }
    void Fechar();
    // While suspended, what the equipment sends stays unread; Retomar reads it.
    void Suspender() { FSuspenso = true; }
    void Retomar();

private:
    void Conectar();
    void LerMensagens();

    TSlotEntrega& FDestino;
    TSituacaoLink FSituacao;
    QTcpSocket FSocket;
    TSeparadorMensagens FSeparador{TSeparadorMensagens::TFormato::Aplipack};
    QTimer FEspera;
    QTimer FNovaTentativa;
    QString FHost;
    quint16 FPorta = 0;
    bool FAberto = false;
    bool FSuspenso = false;
};

// The window's automation links: at most one server and one client, each reused by the next
// reading thread when it asks for the same port (and host). They run on a thread of their own,
// so that a box's message and its answer never wait for the window; these calls come from any
// other thread and return once the link thread has carried them out.
class TLinksAutomatizacao {
public:
    TLinksAutomatizacao() = default;
    TLinksAutomatizacao(const TLinksAutomatizacao&) = delete;
    TLinksAutomatizacao& operator=(const TLinksAutomatizacao&) = delete;
    ~TLinksAutomatizacao();

    // The server listening on PORTA for HOSTPERMITIDO, opened unless it already is; ERROPORTA
    // receives why the port did not open at once (empty: it listens).
    TServidorAutomatizacao* AbrirServidor(TSlotEntrega& destino, const TAvisosLink& avisos, quint16 porta,
                                          const QString& hostPermitido, QString& erroPorta);
    // The client of HOST:PORTA, connecting unless it already is; NOVA tells whether it was asked to
    // connect now.
    TClienteAutomatizacao* AbrirCliente(TSlotEntrega& destino, const TAvisosLink& avisos, const QString& host,
                                        quint16 porta, bool& nova);
    bool ClienteAtivo();
    // Closes both (the station stops).
    void Fechar();
    // A reading thread asked to stop takes no more messages: the equipment's bytes not yet read
    // stay unread (lost with the connection when the station stops) until the next reading thread
    // resumes reading. Once Suspender returns, no message is queued any more.
    void Suspender();
    void Retomar();

private:
    // Runs ACAO on the link thread, started the first time, and waits for it.
    void NaThread(const std::function<void()>& acao);
    // Runs ACAO on the link thread for the server and the client that exist.
    template <typename Acao>
    void EmCadaLink(Acao acao)
    {
        if (!FThread)
            return;
        NaThread([&] {
            if (FServidor)
                acao(*FServidor);
            if (FCliente)
                acao(*FCliente);
        });
    }

    std::unique_ptr<QThread> FThread;
    std::unique_ptr<QObject> FContexto;
    std::unique_ptr<TServidorAutomatizacao> FServidor;
    std::unique_ptr<TClienteAutomatizacao> FCliente;
};
