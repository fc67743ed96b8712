// simulador_clp: simulates the PLC of an Asuan conveyor in front of the station, a Modbus TCP
// server of the tags the station reads and writes through its tag library, for commissioning, the
// demo and the tests.
#include "mapa_clp.h"
#include "mensagens_esteira.h"
#include "opcoes_clp.h"
#include "partida_simulador.h"
#include "servidor_modbus.h"

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>

namespace {

constexpr int SaidaFalha = 1;

QStringList LerCaixas(const TOpcoesClp& o)
{
    if (!o.arquivo.isEmpty())
        return LerLinhasArquivo(o.arquivo, o.quantidade, "caixas");
    QStringList caixas;
    const int quantidade = o.quantidade > 0 ? o.quantidade : QuantidadeGeradaPadrao;
    for (int i = 0; i < quantidade; ++i)
        caixas.append(MontarCaixa(o.produto, o.preEtiquetaInicial + i, o.pecas, o.gramas));
    return caixas;
}

// The boxes of the run; raises EErroArgumento when the file cannot be read or is empty, or a box
// does not fit the data tags, one Latin-1 character code a tag.
QStringList PrepararCaixas(const TOpcoesClp& o)
{
    const QStringList caixas = LerCaixas(o);
    for (const QString& caixa : caixas) {
        const bool latin1 = std::all_of(caixa.cbegin(), caixa.cend(),
                                        [](QChar c) { return c.unicode() > 0 && c.unicode() <= 0xFF; });
        if (caixa.size() > QuantidadeTagsDados || !latin1)
            Recusar(QString("A caixa \"%1\" não cabe nas tags de dados (até %2 caracteres Latin-1).")
                        .arg(caixa, QString::number(QuantidadeTagsDados)));
    }
    return caixas;
}

// The PLC's side of the handshake, one box at a time: waits for the station to be ready (DSR 1),
// offers the box in the data tags with DTR 1 and keeps it there until the station takes it (DSR 0),
// then waits for the station to finish it (DSR 1 again) within the wait, and pauses before the
// next. The registers are looked at after every request the server answers, so no write of DSR
// goes unseen.
class TSimuladorClp : public QObject {
    Q_OBJECT

public:
    TSimuladorClp(const TOpcoesClp& opcoes, const TRegistradoresClp& tags, const QStringList& caixas)
        : opcoes(opcoes), tags(tags), caixas(caixas)
    {
        for (QTimer* t : {&intervalo, &esperaDsr})
            t->setSingleShot(true);
        connect(&servidor, &TServidorModbus::Atendida, this, &TSimuladorClp::Avancar);
        connect(&intervalo, &QTimer::timeout, this, [this] {
            etapa = TEtapa::AguardandoEstacao;
            Avancar();
        });
        connect(&esperaDsr, &QTimer::timeout, this, &TSimuladorClp::AoEsgotarEspera);
    }

    void Iniciar()
    {
        QString erro;
        if (!servidor.Escutar(opcoes.porta, erro)) {
            EscreverAviso(erro);
            Encerrar(SaidaFalha);
            return;
        }
        EscreverAviso(QString("escutando em 127.0.0.1:%1; aguardando a estação (%2 = 1).")
                          .arg(QString::number(opcoes.porta), opcoes.tagDsr));
    }

    void Parar()
    {
        const bool pendente = etapa == TEtapa::Oferecida || etapa == TEtapa::Retirada;
        if (pendente && !encerrado) {
            EscreverAviso("interrompido com a caixa " + caixas[proxima] + " sem resposta.");
            ++semResposta;
        }
        Encerrar(semResposta > 0 ? SaidaFalha : 0);
    }

signals:
    // 0 when every box offered got DSR back, 1 otherwise or when the port could not be listened on.
    void Terminado(int saida);

private:
    enum class TEtapa { AguardandoEstacao, Oferecida, Retirada, Pausa };

    void Avancar()
    {
        if (encerrado)
            return;
        const quint16 dsr = servidor.Ler(tags.dsr);
        if (etapa == TEtapa::AguardandoEstacao && dsr == 1)
            Oferecer();
        else if (etapa == TEtapa::Oferecida && dsr == 0)
            etapa = TEtapa::Retirada;
        else if (etapa == TEtapa::Retirada && dsr == 1)
            Concluir();
    }

    // Puts the data in place before raising DTR, so a station that sees DTR 1 reads the whole box.
    void Oferecer()
    {
        const QString& caixa = caixas[proxima];
        for (int i = 0; i < QuantidadeTagsDados; ++i)
            servidor.Escrever(tags.dados[i], i < caixa.size() ? caixa[i].unicode() : 0);
        servidor.Escrever(tags.dtr, 1);
        relogio.start();
        esperaDsr.start(opcoes.esperaDsr);
        etapa = TEtapa::Oferecida;
        EscreverSaida(caixa + " -> DTR 1");
    }

    void Concluir()
    {
        esperaDsr.stop();
        EscreverSaida(caixas[proxima] + " -> DSR 1 [" + QString::number(relogio.nsecsElapsed() / 1000) + " us]");
        Seguir();
    }

    // Withdraws the box, so that the next one is not mixed into it while DTR is 1.
    void AoEsgotarEspera()
    {
        servidor.Escrever(tags.dtr, 0);
        EscreverSaida(caixas[proxima] + " -> sem resposta");
        ++semResposta;
        Seguir();
    }

    // Pauses before the next box, or ends after the last.
    void Seguir()
    {
        etapa = TEtapa::Pausa;
        if (++proxima >= caixas.size())
            Encerrar(semResposta > 0 ? SaidaFalha : 0);
        else
            intervalo.start(opcoes.intervalo);
    }

    void Encerrar(int saida)
    {
        if (encerrado)
            return;
        encerrado = true;
        intervalo.stop();
        esperaDsr.stop();
        emit Terminado(saida);
    }

    TOpcoesClp opcoes;
    TRegistradoresClp tags;
    QStringList caixas;
    qsizetype proxima = 0;
    TEtapa etapa = TEtapa::AguardandoEstacao;
    int semResposta = 0;
    bool encerrado = false;
    QElapsedTimer relogio;
    TServidorModbus servidor;
    QTimer intervalo;
    QTimer esperaDsr;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication aplicacao(argc, argv);
    QCoreApplication::setApplicationName("simulador_clp");
    TOpcoesClp opcoes;
    QStringList caixas;
    TRegistradoresClp tags;
    const auto preparar = [&] {
        caixas = PrepararCaixas(opcoes);
        tags = PrepararRegistradores(opcoes);
    };
    if (const std::optional<int> saida = LerLinhaComando(opcoes, preparar))
        return *saida;
    return ExecutarSimulador<TSimuladorClp>(opcoes, tags, caixas);
}

#include "simulador_clp.moc"
