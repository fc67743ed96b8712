// simulador_periferico: simulates the scale or the barcode reader of a weighing station, on a
// serial device or, for a network scale, on a TCP port, for commissioning, the demo and the tests.
#include "canal_periferico.h"
#include "opcoes_periferico.h"
#include "partida_simulador.h"
#include "quadros_periferico.h"

#include <QTimer>
#include <functional>
#include <utility>

namespace {

constexpr int SaidaSemCanal = 1;

// Sends one message per interval through the channel and prints it, while someone can receive
// it, until the quantity is reached, the channel fails or it is stopped.
class TSimuladorPeriferico : public QObject {
    Q_OBJECT

public:
    // PROXIMA gives the next message; QUANTIDADE 0 sends without end.
    TSimuladorPeriferico(const TOpcoesPeriferico& opcoes, std::function<QByteArray()> proxima, int quantidade)
        : opcoes(opcoes), proxima(std::move(proxima)), quantidade(quantidade)
    {
        intervalo.setInterval(opcoes.intervalo);
        connect(&intervalo, &QTimer::timeout, this, &TSimuladorPeriferico::EnviarProxima);
        connect(&canal, &TCanalPeriferico::ClienteConectado, this, &TSimuladorPeriferico::Retomar);
        connect(&canal, &TCanalPeriferico::Falhou, this, [this](const QString& motivo) {
            EscreverAviso(motivo);
            Encerrar(SaidaSemCanal);
        });
    }

    void Iniciar()
    {
        QString erro;
        if (!canal.Abrir(opcoes, erro)) {
            EscreverAviso(erro);
            Encerrar(SaidaSemCanal);
            return;
        }
        if (opcoes.serial.isEmpty())
            EscreverAviso(QString("escutando em 127.0.0.1:%1; aguardando a estação.").arg(canal.PortaEscutada()));
        Retomar();
    }

    void Parar() { Encerrar(0); }

signals:
    void Terminado(int saida);

private:
    // Sends at once and then at every interval, unless it is already doing so.
    void Retomar()
    {
        if (intervalo.isActive() || encerrado || !canal.Pronto())
            return;
        intervalo.start();
        EnviarProxima();
    }

    void EnviarProxima()
    {
        if (!canal.Pronto()) {
            intervalo.stop();
            return;
        }
        const QByteArray mensagem = proxima();
        canal.Escrever(mensagem);
        EscreverSaida(DescreverBytes(mensagem));
        if (quantidade > 0 && ++enviadas >= quantidade)
            Encerrar(0);
    }

    void Encerrar(int saida)
    {
        if (encerrado)
            return;
        encerrado = true;
        intervalo.stop();
        canal.Fechar();
        emit Terminado(saida);
    }

    TOpcoesPeriferico opcoes;
    std::function<QByteArray()> proxima;
    int quantidade = 0;
    int enviadas = 0;
    bool encerrado = false;
    TCanalPeriferico canal;
    QTimer intervalo;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication aplicacao(argc, argv);
    QCoreApplication::setApplicationName("simulador_periferico");
    TOpcoesPeriferico opcoes;
    QList<QByteArray> codigos;
    const auto prepararCodigos = [&] {
        if (opcoes.modo == TOpcoesPeriferico::TModo::Leitor)
            codigos = PrepararCodigos(opcoes.leitor, opcoes.quantidade);
    };
    if (const std::optional<int> saida = LerLinhaComando(opcoes, prepararCodigos))
        return *saida;
    if (opcoes.modo == TOpcoesPeriferico::TModo::Leitor) {
        qsizetype proximo = 0;
        return ExecutarSimulador<TSimuladorPeriferico>(opcoes, [&codigos, &proximo] { return codigos[proximo++]; },
                                                       static_cast<int>(codigos.size()));
    }
    TPesagemSimulada pesagem(opcoes.balanca);
    return ExecutarSimulador<TSimuladorPeriferico>(opcoes, [&pesagem] { return pesagem.ProximoQuadro(); },
                                                   opcoes.quantidade);
}

#include "simulador_periferico.moc"
