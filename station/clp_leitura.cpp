// The reading thread's Asuan link: the set-up of the PLC's tag client (library, tag names,
// server, tags) with its set-up errors, the poll of DTR and the box's data tags, and the DSR/DTR
// handshake. The PLC is polled at a short interval, never in a busy loop; while it does not
// answer, its failure is recorded once and the poll slows down.
#include "thread_leitura.h"

#include "comandos_estacao.h"
#include "consultas_servidor.h"
#include "conexao.h"
#include "erro.h"
#include "erros_caixa.h"
#include "link_clp.h"

#include <QThread>

using namespace ErrosCaixa;

namespace {

constexpr int SlotDSR = 98;
constexpr int SlotDTR = 99;
// The poll's pause while the PLC does not answer.
constexpr int EsperaFalhaClp = 1000;

} // namespace

void TThreadLeitura::MontarClp()
{
    QtdeTagLeitura = 31;
    FIntervaloClp = TConexao::Configuracao(FConexaoOrigem).intervaloClp;
    const double linha = FJanela.LinhaSelecionada().idLinhaProducao;
    FLinkClp = std::make_unique<TLinkClp>();
    try {
        FLinkClp->Carregar();
        LerTagsClp();
    } catch (const EErro& e) {
        FJanela.RegistrarFalha(e.Mensagem());
        FalharMontagemClp(ERRO_9994, linha);
        return;
    }
    if (!FLinkClp->ConectarServidorOPC(TagServer)) {
        vERRO = ERRO_9995;
        FTextoErroMontagem = vERRO;
        return;
    }
    if (!FLinkClp->AdicionarTag(TagWrite, SlotDSR) || !FLinkClp->AdicionarTag(TagIdent, SlotDTR)) {
        FalharMontagemClp(ERRO_9996, linha);
        return;
    }
    for (int i = 0; i <= QtdeTagLeitura; ++i)
        if (!FLinkClp->AdicionarTag(TagRead + "[" + QString::number(i) + "]", i)) {
            FalharMontagemClp(ERRO_9993, linha);
            return;
        }
}

void TThreadLeitura::LerTagsClp()
{
    TQuery q(FConexaoOrigem, Comandos::ParametrosPLC());
    q.ParamByName("codigo_empresa").AsFloat(FJanela.LinhaSelecionada().codigoEmpresa);
    q.ParamByName("estacao").AsString(FJanela.NomeEstacao());
    q.Open();
    if (q.IsEmpty() || q.FieldByName("plc_tag_server").AsString().trimmed().isEmpty())
        throw EErro("Parâmetros do CLP não encontrados para a estação " + FJanela.NomeEstacao() + ".");
    TagServer = q.FieldByName("plc_tag_server").AsString().trimmed();
    TagIdent = q.FieldByName("plc_tag_identificador").AsString().trimmed();
    TagRead = q.FieldByName("plc_tag_read_item1").AsString().trimmed();
    TagWrite = q.FieldByName("plc_tag_write_item1").AsString().trimmed();
}

// The station stays stopped; the set-up audit row records why.
void TThreadLeitura::FalharMontagemClp(const QString& erro, double linha)
{
    vERRO = erro;
    FTextoErroMontagem = erro;
    TQuery q(FConexaoOrigem, Comandos::InsereProducaoAutomatica());
    q.ParamByName("id_producao_automatica").AsFloat(ProximoValorSequencia(FConexaoOrigem, "verto_pcp.sq_producao_automatica"));
    q.ParamByName("id_linha_producao").AsFloat(linha);
    for (const char* nulo : {"id_pre_etiqueta", "id_lote_entrada", "data_producao", "string_plc", "id_tabela_pcp"})
        q.ParamByName(nulo).Value(QVariant());
    q.ParamByName("mensagem_erro").AsString(erro);
    q.ExecSQL();
}

QString TThreadLeitura::LerRetornoAsuan()
{
    Monitoragem("Info: Aguardando DTR = 1 para inciar leitura da tag's \"GetValue myitemdata99\"");
    QString dtr;
    if (!FLinkClp->LerTag(SlotDTR, dtr))
        return FalharLeituraClp(ERRO_9996);
    Monitoragem("Valor DTR = " + dtr);
    if (!FErroClp.isEmpty()) {
        // The PLC is back (restarted, its cable plugged in again): it learns the station is ready.
        FErroClp.clear();
        DefinirDSR("1");
    }
    if (dtr != "1") {
        AguardarClp(FIntervaloClp);
        return {};
    }
    Monitoragem("Try Balança DATA");
    QString s;
    for (int slot = 0; slot <= QtdeTagLeitura; ++slot) {
        QString t;
        if (!FLinkClp->LerTag(slot, t))
            return FalharLeituraClp(ERRO_9997);
        bool numero = true;
        const int codigo = t.isEmpty() ? 0 : t.toInt(&numero);
        if (!numero)
            return FalharLeituraClp(ERRO_9997);
        // A register holds 0 where the box string has ended: it adds nothing, like an empty tag.
        if (codigo != 0)
            s += QChar(codigo);
        Monitoragem(QString("\"GetValue myitemdata%1\" : valor retornado ").arg(slot) + t);
    }
    Monitoragem("String Lida Atual = " + s);
    Monitoragem("FStringAnterior = " + FStringAnterior);
    if (s == FStringAnterior)
        s.clear();
    Monitoragem("Valor Retorno Balanca: " + s);
    if (s.isEmpty())
        AguardarClp(FIntervaloClp);
    return s;
}

QString TThreadLeitura::FalharLeituraClp(const QString& erro)
{
    if (erro != FErroClp) {
        FErroClp = erro;
        vERRO = erro;
        FJanela.RegistrarFalha("Leitura do CLP falhou: " + erro);
    }
    AguardarClp(EsperaFalhaClp);
    return {};
}

void TThreadLeitura::AguardarClp(int milissegundos)
{
    for (int esperado = 0; esperado < milissegundos && !isInterruptionRequested(); esperado += 10)
        QThread::msleep(10);
}

void TThreadLeitura::DefinirDSR(const QString& valor)
{
    if (FLinkClp && !FLinkClp->EscreverTag(SlotDSR, valor))
        Monitoragem("Falha ao escrever DSR = " + valor);
}

void TThreadLeitura::DefinirDTR(const QString& valor)
{
    if (FLinkClp && !FLinkClp->EscreverTag(SlotDTR, valor))
        Monitoragem("Falha ao escrever DTR = " + valor);
}
