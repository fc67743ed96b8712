// A small plant for the station's tests, on a throwaway database of the test run's backend: one
// company, one automated line, one product with packaging and layout, one production order with
// one item for today and unused pre-labels; plus a window stand-in and row helpers.
#pragma once

#include "banco_teste.h"
#include "caixa.h"
#include "janela_estacao.h"
#include "opcoes_estacao.h"
#include "registro_caixa.h"

#include <QDateTime>
#include <QStringList>
#include <QVariantMap>
#include <atomic>
#include <functional>
#include <memory>

// The station window as the registration sees it, with values a test sets.
class TJanelaTeste : public TJanelaEstacao {
public:
    TLinhaSelecionada linha;
    TProcessoAtual processo;
    QString estacao = "ESTACAO01";
    QString porta = "/dev/null";
    QStringList log;

    ~TJanelaTeste() override { FecharDispositivos(); }
    TLinhaSelecionada LinhaSelecionada() const override { return linha; }
    TProcessoAtual ProcessoAtual() const override { return processo; }
    QString NomeEstacao() const override { return estacao; }
    QString PortaImpressora() const override { return porta; }
    void Monitoragem(const QString& mensagem) override { log.append(mensagem); }
};

class TPlantaTeste {
public:
    static constexpr int Empresa = 10;
    static constexpr int Linha = 1;
    static constexpr int SequencialProduto = 100;
    static constexpr int Ordem = 500;
    static constexpr int Item = 600;
    static constexpr int Layout = 70;
    static constexpr int Embalagem = 5;
    static constexpr int Material = 40;
    static const QString CodigoProduto;    // "12345"
    static const QString Conexao;          // the connection the tests work on

    // Creates the database and the plant; the connection Conexao is open on it and is the one
    // label jobs clone for "data_base".
    TPlantaTeste();
    // Ends the label threads before the database goes.
    ~TPlantaTeste();

    TBancoTeste& Banco() { return *FBanco; }
    // The window of the plant's line, with no process row.
    void PrepararJanela(TJanelaTeste& janela) const;
    // Today at 00:00:00 by the server's clock.
    QDateTime Hoje() const { return FHoje; }
    // The connected user as the database reports it.
    QString Usuario() const { return FUsuario; }

    // Inserts one row; values as given (QDateTime for dates, invalid QVariant for null).
    void Inserir(const QString& tabela, const QVariantMap& valores);
    // Sets the columns of VALORES on the rows that match CONDICAO (SQL, may be empty).
    void Atualizar(const QString& tabela, const QVariantMap& valores, const QString& condicao);
    void Apagar(const QString& tabela, const QString& condicao);
    int Contar(const QString& tabela, const QString& condicao = {});
    // The first row of SQL as column name (lower case) -> value; empty when no row.
    QVariantMap Consultar(const QString& sql);
    // Every row of SQL.
    QList<QVariantMap> ConsultarTodas(const QString& sql);
    // Runs a statement that cannot be prepared (schema changes).
    void ExecutarDireto(const QString& sql);
    // While on, writing a success audit row fails in the database (a trigger raises an error).
    void FalharAuditoriaDeSucesso(bool falhar);
    // The workstation's scale and printer parameters with its label printer port.
    void DefinirPortaImpressora(const QString& porta);

private:
    void CriarPlanta();

    std::unique_ptr<TBancoTeste> FBanco;
    QDateTime FHoje;
    QString FUsuario;
};

// While on, writing a success audit row on the connection CONEXAO to a database of DRIVER fails in
// the database (a trigger raises an error).
void FalharAuditoriaDeSucesso(const QString& conexao, TDriverBanco driver, bool falhar);

// A window whose log line starting with MENSAGEM waits until every one of ESTACOES stations has
// written it as often, so that the stations take the step after it together.
class TJanelaEmPasso : public TJanelaTeste {
public:
    TJanelaEmPasso(const QString& mensagem, std::atomic<int>& chegadas, int estacoes)
        : FMensagem(mensagem), FChegadas(chegadas), FEstacoes(estacoes) {}
    ~TJanelaEmPasso() override { FecharDispositivos(); }

    void Monitoragem(const QString& mensagem) override;

private:
    QString FMensagem;
    std::atomic<int>& FChegadas;
    int FEstacoes;
    int FPassos = 0;
};

// Runs CORPO at once on ESTACOES threads, each with a connection of its own cloned from the
// plant's (CORPO gets its name and the station's number, from 1); false when one did not end
// within two minutes.
bool ExecutarEstacoes(int estacoes, const std::function<void(const QString& conexao, int estacao)>& corpo);

// A station's registration steps without its reading thread: on the connection CONEXAO for the
// line of JANELA, with the box in hand.
struct TRegistroTeste {
    TRegistroTeste(TJanelaEstacao& janela, const QString& conexao);

    TOpcoesEstacao opcoes;
    TRegistroCaixa registro;
    TCaixa caixa;
};

// One box through the registration and the reading cycle's error path: its error text (empty
// when stored), or "excecao: " and the message of an unexpected error.
QString ProcessarCaixa(TRegistroTeste& t, const QString& caixa);

// A loopback TCP port nobody listens on (yet).
quint16 PortaLivre();

// A box string of the plant: product code, pre-label, pieces and gross weight in grams.
QString StringCaixa(const QString& codigoProduto, qint64 preEtiqueta, int pecas, const QString& gramas);
