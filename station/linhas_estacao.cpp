/*
 * Runs the queries behind a station start and turns their rows into plain structures. Abrir comes
 * first: it opens the line query that Itens and Linha then walk. Those two share that query's
 * cursor, and both begin again at the first row, so a position in the list matches the same row in
 * the query. Processo and PortaImpressora reopen queries of their own with new parameters, and the
 * remaining methods only build texts for the operator.
 */
#include "linhas_estacao.h"

#include "comandos_estacao.h"
#include "consultas_servidor.h"
#include "interface_operador.h"

#include <QCoreApplication>

TLinhasEstacao::TLinhasEstacao(const QString& conexao)
    : FConexao(conexao),
      Q_Empresa(conexao, Comandos::Empresa()),
      Q_ValidaTodasLinhasAplipack(conexao, Comandos::ValidaTodasLinhasAplipack()),
      Q_Processo(conexao, Comandos::Processo()),
      Q_Parametros(conexao, Comandos::Parametros()),
      Q_ParametrosProducao(conexao, Comandos::ParametrosProducao())
{
}

void TLinhasEstacao::Abrir()
{
    Q_Empresa.Close();
    Q_Empresa.Open();
    Q_ValidaTodasLinhasAplipack.Close();
    Q_ValidaTodasLinhasAplipack.Open();
    // Cleared first, so that an address from an earlier call does not survive when the query now
    // returns no row. Only the first row is used.
    FLinhaAplipack.reset();
    if (!Q_ValidaTodasLinhasAplipack.IsEmpty())
        FLinhaAplipack = TEnderecoAutomatizacao{
            Q_ValidaTodasLinhasAplipack.FieldByName("host_automatizacao").AsString(),
            static_cast<int>(Q_ValidaTodasLinhasAplipack.FieldByName("port_automatizacao").AsInteger())};
    // The list always holds the row "TODAS".
    if (Itens().size() <= 1)
        InterfaceOperador().Advertir(
            QCoreApplication::translate("TF_ProducaoAutomatizada", "O usuário %1 não tem linhas de produção automatizadas: verifique as empresas permitidas "
                     "e as linhas de produção do usuário.")
                .arg(UsuarioAtual(FConexao).trimmed()));
}

// Keeps the order of the rows, because Linha finds a line by its position here. The shared cursor
// is left at the end.
QList<TItemLinha> TLinhasEstacao::Itens()
{
    QList<TItemLinha> itens;
    for (Q_Empresa.First(); !Q_Empresa.Eof(); Q_Empresa.Next())
        itens.append({Q_Empresa.FieldByName("id_linha_producao").AsFloat(),
                      Q_Empresa.FieldByName("descricao").AsString()});
    return itens;
}

// Steps from the first row: INDICE 2 makes two Next calls and reads the third row. INDICE must be
// 0 or more, as a negative one makes no step and reads the first row.
TLinhaSelecionada TLinhasEstacao::Linha(int indice)
{
    Q_Empresa.First();
    for (int i = 0; i < indice && !Q_Empresa.Eof(); ++i)
        Q_Empresa.Next();
    TLinhaSelecionada linha;
    // Past the last row nothing is filled in, and the caller gets the structure with its initial
    // values.
    if (!Q_Empresa.Eof()) {
        linha.idLinhaProducao = Q_Empresa.FieldByName("id_linha_producao").AsFloat();
        linha.codigoEmpresa = Q_Empresa.FieldByName("codigo_empresa").AsFloat();
        linha.descricao = Q_Empresa.FieldByName("descricao").AsString();
        linha.fornecedorEsteiraAutomat = Q_Empresa.FieldByName("fornecedor_esteira_automat").AsString();
        linha.imprimeEtiquetaErro =
            static_cast<int>(Q_Empresa.FieldByName("imprime_etiqueta_erro").AsInteger());
    }
    return linha;
}

TProcessoAtual TLinhasEstacao::Processo(double idLinha)
{
    Q_Processo.Close();
    Q_Processo.ParamByName("ID_LINHA_PRODUCAO").AsFloat(idLinha);
    Q_Processo.Open();
    TProcessoAtual processo;
    if (!Q_Processo.IsEmpty()) {
        processo.idProcesso = Q_Processo.FieldByName("id_processo").AsFloat();
        processo.codigoAlmoxarifado = Q_Processo.FieldByName("codigo_almoxarifado").AsFloat();
        processo.agrupar = Q_Processo.FieldByName("agrupar").AsString();
        processo.possuiProcessoIrmao = Q_Processo.FieldByName("possui_processo_irmao").AsFloat();
    }
    return processo;
}

// The port is looked up by workstation and company together, so the same station name can have
// another port in another company.
QString TLinhasEstacao::PortaImpressora(const QString& estacao, double empresa)
{
    Q_Parametros.Close();
    Q_Parametros.ParamByName("codigo_empresa").AsFloat(empresa);
    Q_Parametros.Open();
    Q_ParametrosProducao.Close();
    Q_ParametrosProducao.ParamByName("NOME_ESTACAO").AsString(estacao);
    Q_ParametrosProducao.ParamByName("CODIGO_EMPRESA").AsFloat(empresa);
    Q_ParametrosProducao.Open();
    return Q_ParametrosProducao.FieldByName("porta_impressora_1").AsString();
}

QString TLinhasEstacao::LinhaNaoEncontrada(const QString& idLinha) const
{
    return QCoreApplication::translate("TF_ProducaoAutomatizada", "Linha de produção %1 não encontrada: ela não existe, não está ativa, não usa a esteira "
                    "automatizada ou não é permitida ao usuário %2.")
        .arg(idLinha, UsuarioAtual(FConexao).trimmed());
}

// Checks in the order station, line, date and returns only the first reason: with neither line nor
// date, the operator reads about the line. The texts start in lower case because SemInicio puts
// its own beginning before them.
QString TLinhasEstacao::MotivoSemInicio(const QString& estacao, bool linhaEscolhida, bool dataPreenchida)
{
    if (estacao.isEmpty())
        return QCoreApplication::translate("TF_ProducaoAutomatizada", "o nome da estação de trabalho não foi encontrado.");
    if (!linhaEscolhida)
        return QCoreApplication::translate("TF_ProducaoAutomatizada", "nenhuma linha de produção está selecionada.");
    if (!dataPreenchida)
        return QCoreApplication::translate("TF_ProducaoAutomatizada", "a data de produção não foi informada.");
    return {};
}

QString TLinhasEstacao::SemInicio(const QString& motivo)
{
    return QCoreApplication::translate("TF_ProducaoAutomatizada", "A estação não pode ser iniciada: ") + motivo;
}
