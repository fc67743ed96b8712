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

// The boxes of the run, an empty one for --caixa-vazia; raises EErroArgumento when the file
// cannot be read or is empty, a box does not fit the data tags, one Latin-1 character code a tag,
// or the empty box would not come after the others.
QStringList PrepararCaixas(const TOpcoesClp& o)
{
    QStringList caixas = LerCaixas(o);
    for (const QString& caixa : caixas) {
        const bool latin1 = std::all_of(caixa.cbegin(), caixa.cend(),
                                        [](QChar c) { return c.unicode() > 0 && c.unicode() <= 0xFF; });
        if (caixa.size() > QuantidadeTagsDados || !latin1)
            Recusar(QString("A caixa \"%1\" não cabe nas tags de dados (até %2 caracteres Latin-1).")
                        .arg(caixa, QString::number(QuantidadeTagsDados)));
    }
    if (o.caixaVazia > caixas.size() + 1)
        Recusar(QString("Valor inválido para --caixa-vazia: %1 (há %2 caixas).")
                    .arg(o.caixaVazia)
                    .arg(caixas.size()));
    if (o.caixaVazia > 0)
        caixas.insert(o.caixaVazia - 1, QString());
    return caixas;
}

// A box as printed.
QString Rotulo(const QString& caixa)
{
    return caixa.isEmpty() ? "(vazia)" : caixa;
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
        servidor.DefinirTriagem([this](const TPedidoModbus& pedido) { return Triar(pedido); });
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
            EscreverAviso("interrompido com a caixa " + Rotulo(caixas[proxima]) + " sem resposta.");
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
            Retirar();
        else if (etapa == TEtapa::Retirada && dsr == 1)
            Concluir();
    }

    // A request the PLC refuses (--excecao-a-cada, --recusar-dados) or a write of DSR = 1 that
    // drops the link (--fechar-na-escrita-dsr).
    TAtendimento Triar(const TPedidoModbus& pedido)
    {
        if (opcoes.excecaoACada > 0 && ++pedidos % opcoes.excecaoACada == 0)
            return TAtendimento::Excecao;
        if (etapa == TEtapa::Oferecida && proxima + 1 == opcoes.recusarDados && pedido.Le(tags.dados[0])
            && recusasDados < 3) {
            EscreverAviso(QString("leitura %1 dos dados da caixa %2 recusada.").arg(++recusasDados).arg(proxima + 1));
            return TAtendimento::Excecao;
        }
        if (opcoes.fecharNaEscritaDsr > 0 && pedido.Escreve(tags.dsr, 1)
            && ++escritasDsr == opcoes.fecharNaEscritaDsr) {
            EscreverAviso(QString("conexão fechada na escrita %1 de DSR = 1, sem escrevê-la.").arg(escritasDsr));
            return TAtendimento::Fechar;
        }
        return TAtendimento::Responder;
    }

    // Puts the data in place before raising DTR, so a station that sees DTR 1 reads the whole box;
    // with --zero-unico, only up to the 0 that ends it (but for the empty box).
    void Oferecer()
    {
        const QString& caixa = caixas[proxima];
        const qsizetype ate = opcoes.zeroUnico && !caixa.isEmpty()
                                  ? std::min<qsizetype>(caixa.size() + 1, QuantidadeTagsDados)
                                  : QuantidadeTagsDados;
        for (int i = 0; i < ate; ++i)
            servidor.Escrever(tags.dados[i], i < caixa.size() ? caixa[i].unicode() : 0);
        servidor.Escrever(tags.dtr, 1);
        relogio.start();
        esperaDsr.start(opcoes.esperaDsr);
        etapa = TEtapa::Oferecida;
        EscreverSaida(Rotulo(caixa) + " -> DTR 1");
    }

    // The station took the box; with --desligar-na-caixa the PLC goes away with it.
    void Retirar()
    {
        etapa = TEtapa::Retirada;
        if (proxima + 1 != opcoes.desligarNaCaixa)
            return;
        EscreverAviso("desligado com a caixa " + Rotulo(caixas[proxima]) + " sem resposta.");
        ++semResposta;
        Encerrar(SaidaFalha);
    }

    void Concluir()
    {
        esperaDsr.stop();
        EscreverSaida(Rotulo(caixas[proxima]) + " -> DSR 1 [" + QString::number(relogio.nsecsElapsed() / 1000)
                      + " us]");
        Seguir();
    }

    // Withdraws the box, so that the next one is not mixed into it while DTR is 1.
    void AoEsgotarEspera()
    {
        servidor.Escrever(tags.dtr, 0);
        EscreverSaida(Rotulo(caixas[proxima]) + " -> sem resposta");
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
    int pedidos = 0;
    int escritasDsr = 0;
    int recusasDados = 0;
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
