/*
 * Carries the benchmarks' shared steps, from preparing a plant and running a station on it to
 * sending boxes and printing figures. Enviar chains a run: it starts the simulator, waits for it
 * to end and parses its output into a TLote, which Relatar turns into percentiles and a rate.
 * Printed text goes through the one stream held by Saida, which the reports flush. A station that
 * never becomes ready, a failed direct statement or a missing answer ends the program through
 * qFatal.
 */
#include "bancada.h"

#include "conexao.h"
#include "query.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <unistd.h>

QTextStream& Saida()
{
    static QTextStream saida(stdout);
    return saida;
}

QString Ms(double microssegundos)
{
    return QString::number(microssegundos / 1000, 'f', 2) + " ms";
}

// Sorts its own copy, so the caller's list keeps its order. The index is truncated and capped at
// the last one: of 60 values, 0.5 picks index 30, while 1.0 gives 60, capped to 59, the maximum.
// An empty list gives 0.
double Percentil(QList<double> valores, double p)
{
    if (valores.isEmpty())
        return 0;
    std::sort(valores.begin(), valores.end());
    return valores[std::min<qsizetype>(valores.size() - 1, static_cast<qsizetype>(p * valores.size()))];
}

QString Razao(double valor, double base)
{
    return QString::number(valor / base, 'f', 2) + " x";
}

int TEscala::Caixas(int n) const
{
    // 60 boxes at 0.01 make 0.6, rounded to 1; at 0.001 they round to 0 and are raised to 1.
    return std::max(1, static_cast<int>(std::lround(n * fator)));
}

TEscala TEscala::Ler(const QStringList& argumentos)
{
    TEscala escala;
    const qsizetype i = argumentos.indexOf("--escala");
    if (i < 0)
        return escala;
    bool ok = false;
    // With nothing after the option, value() gives an empty string, which fails to convert and
    // ends the program below.
    escala.fator = argumentos.value(i + 1).toDouble(&ok);
    if (!ok || escala.fator <= 0 || escala.fator > 1)
        qFatal("--escala espera um número maior que 0 e até 1");
    return escala;
}

TRecursos LerRecursos(qint64 pid)
{
    TRecursos r;
    const QString pasta = QString("/proc/%1/").arg(pid);
    QFile stat(pasta + "stat");
    if (stat.open(QIODevice::ReadOnly)) {
        const QString texto = QString::fromLatin1(stat.readAll());
        // The process name, in parentheses, may itself hold spaces, so the split starts after the
        // last ')'. Index 0 is then the state, and 11 and 12 are user and system time in clock
        // ticks.
        const QStringList campos = texto.mid(texto.lastIndexOf(')') + 2).split(' ');
        r.processador = (campos.value(11).toDouble() + campos.value(12).toDouble()) / sysconf(_SC_CLK_TCK);
    }
    QFile status(pasta + "status");
    if (status.open(QIODevice::ReadOnly))
        for (const QString& linha : QString::fromLatin1(status.readAll()).split('\n')) {
            if (linha.startsWith("VmRSS:"))
                r.memoriaMb = linha.section(QRegularExpression("\\s+"), 1, 1).toDouble() / 1024;
            if (linha.startsWith("Threads:"))
                r.threads = linha.section(QRegularExpression("\\s+"), 1, 1).toInt();
        }
    r.descritores = static_cast<int>(QDir(pasta + "fd").entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size());
    return r;
}

void Relatar(const QString& momento, const TRecursos& r)
{
    Saida() << momento << ": memória residente " << QString::number(r.memoriaMb, 'f', 1) << " MB, "
            << r.descritores << " descritores, " << r.threads << " threads\n";
    Saida().flush();
}

void ExecutarDireto(const QString& conexao, const QString& sql)
{
    QSqlQuery q(TConexao::Banco(conexao));
    if (!q.exec(sql))
        qFatal("\"%s\" falhou: %s", qPrintable(sql), qPrintable(q.lastError().text()));
}

void InserirPreEtiquetas(const QString& conexao, int primeira, int quantidade, int linha, const QString& prefixo)
{
    // The recursive query counts through the range, so one statement inserts it all: 50 from
    // 200001 end at 200050. The first row precedes the limit test, so QUANTIDADE must be at least
    // 1.
    TQuery q(conexao, "WITH RECURSIVE numero (id) AS (SELECT CAST(:primeira AS integer) UNION ALL"
                      "                              SELECT id + 1 FROM numero WHERE id < CAST(:ultima AS integer))"
                      " INSERT INTO verto_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao, amostra)"
                      " SELECT id, CAST(:prefixo AS varchar(10)) || CAST(id AS varchar(10)), :linha, 'N' FROM numero");
    q.ParamByName("primeira").AsInteger(primeira);
    q.ParamByName("ultima").AsInteger(primeira + quantidade - 1);
    q.ParamByName("prefixo").AsString(prefixo);
    q.ParamByName("linha").AsInteger(linha);
    q.ExecSQL();
}

TPlantaBancada::TPlantaBancada()
{
    TQuery(conexao, "UPDATE verto_pcp.item_tabela_pcp SET quantidade_produzir = 10000000").ExecSQL();
}

std::unique_ptr<TEstacaoTeste> IniciarEstacao(const QString& ini, const QStringList& opcoes,
                                              TEstacaoTeste::TTela tela)
{
    auto estacao = std::make_unique<TEstacaoTeste>(ini, opcoes, tela);
    if (tela == TEstacaoTeste::TTela::Sem && !estacao->AguardarPronta())
        qFatal("a estação não ficou pronta: %s", qPrintable(estacao->Saida()));
    return estacao;
}

// The base class has prepared the plant before either member starts. The printer is declared
// before the station, so it starts first and is destroyed last.
TBancada::TBancada()
    : impressora(IniciarImpressora(portaImpressora, pasta.filePath("etiquetas"))),
      estacao(IniciarEstacao(ini))
{
}

void TBancada::Reiniciar(const QStringList& opcoes, TEstacaoTeste::TTela tela)
{
    if (estacao->Rodando() && !estacao->Encerrar())
        Saida() << "a estação não terminou normalmente ao receber SIGTERM\n";
    // The new station starts before the assignment destroys the old object, so the old process has
    // to be ended above.
    estacao = IniciarEstacao(ini, opcoes, tela);
}

std::unique_ptr<TProcessoTeste> IniciarEnvio(quint16 porta, int primeira, int quantidade, int intervalo)
{
    return std::unique_ptr<TProcessoTeste>(
        IniciarSimulador(porta, primeira, quantidade, intervalo, 30000, {"--tempos"}));
}

void AguardarEnvio(TProcessoTeste& simulador)
{
    if (!simulador.AguardarFim(3600000))
        qFatal("o simulador não terminou");
}

TLote LerLote(TProcessoTeste& simulador, int quantidade, double segundos)
{
    TLote lote;
    lote.segundos = segundos;
    // A line ending in " -> 200 OK [1234 us]" gives the answer "200 OK" and a latency of 1234; the
    // multiline option lets $ match at each line's end.
    static const QRegularExpression tempo(" -> (.*) \\[(\\d+) us\\]$", QRegularExpression::MultilineOption);
    for (auto it = tempo.globalMatch(simulador.Saida()); it.hasNext();) {
        const auto m = it.next();
        lote.latencias.append(m.captured(2).toDouble());
        if (m.captured(1).startsWith("200"))
            ++lote.respostasOk;
        else
            ++lote.outrasRespostas[m.captured(1)];
    }
    if (lote.latencias.size() != quantidade)
        qFatal("%d de %d caixas com resposta", int(lote.latencias.size()), quantidade);
    return lote;
}

TLote Enviar(quint16 porta, int primeira, int quantidade, int intervalo)
{
    // Started before the simulator, so the seconds, and the boxes per second drawn from them,
    // include its start, its pauses and its exit.
    QElapsedTimer relogio;
    relogio.start();
    const auto simulador = IniciarEnvio(porta, primeira, quantidade, intervalo);
    AguardarEnvio(*simulador);
    return LerLote(*simulador, quantidade, relogio.nsecsElapsed() / 1e9);
}

void Relatar(const QString& nome, const TLote& lote)
{
    Saida() << nome << ": " << lote.latencias.size() << " caixas (" << lote.respostasOk << " com 200), mediana "
            << Ms(Percentil(lote.latencias, 0.5)) << ", p99 " << Ms(Percentil(lote.latencias, 0.99))
            << ", máximo " << Ms(Percentil(lote.latencias, 1.0)) << ", "
            << QString::number(lote.latencias.size() / lote.segundos, 'f', 1) << " caixas/s\n";
    for (auto it = lote.outrasRespostas.begin(); it != lote.outrasRespostas.end(); ++it)
        Saida() << "  " << it.value() << " x " << it.key() << "\n";
    Saida().flush();
}
