// The reading thread's cycle: set-up of the equipment links on the window's thread, then, on the
// thread, wait for a box, register it, answer the equipment, refresh the window; the error path,
// the end on an unexpected error, the clean-up and the monitoring log file.
#include "thread_leitura.h"

#include "comandos_estacao.h"
#include "conexao.h"
#include "consultas_servidor.h"
#include "erro.h"
#include "erros_caixa.h"
#include "interface_operador.h"
#include "link_automatizacao.h"
#include "texto_numero.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QMetaObject>
#include <QTextStream>
#include <QThread>

using namespace ErrosCaixa;

namespace {

const QString StatusPronto = "ERP Disponível - Aguardando Retorno...";
const QString RespostaOk = "200: Transação OK";

// Lets the window's thread run for MILISSEGUNDOS (so that a connection can complete).
void ProcessarEventos(int milissegundos)
{
    const QDeadlineTimer limite(milissegundos);
    while (!limite.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
}

QString CompletaZeros(const QString& texto, int tamanho)
{
    return texto.rightJustified(tamanho, '0');
}

double LerNumeroObrigatorio(const QString& texto, const QString& descricao)
{
    double valor = 0;
    if (!LerNumero(texto, valor))
        throw EErro(descricao + " inválido na mensagem do equipamento: \"" + texto + "\"");
    return valor;
}

} // namespace

// Line reload, the "TODAS" rule and the automation link of the line's supplier.
void TThreadLeitura::VerificarPerifericos()
{
    TQuery linha(FConexaoOrigem, Comandos::LinhaProducao());
    linha.ParamByName("id_linha_producao").AsFloat(FJanela.LinhaSelecionada().idLinhaProducao);
    linha.Open();
    TQuery parametros(FConexaoOrigem, Comandos::Parametros());
    parametros.ParamByName("codigo_empresa").AsFloat(FJanela.LinhaSelecionada().codigoEmpresa);
    parametros.Open();
    vHabilitado_UE = parametros.FieldByName("habilitado_ue").AsInteger() == 1;
    const bool todas = FJanela.LinhaSelecionada().descricao == "TODAS";
    if (todas && FJanela.LinhaAplipack())
        vEsteira = "Aplipack";
    TEnderecoAutomatizacao endereco{linha.FieldByName("host_automatizacao").AsString(),
                                    static_cast<int>(linha.FieldByName("port_automatizacao").AsInteger())};
    if (todas && FJanela.LinhaAplipack())
        endereco = *FJanela.LinhaAplipack();
    if (vEsteira == "Aplipack")
        AbrirClienteAutomatizacao(endereco);
    else if (vEsteira == "Torfresma")
        AbrirServidorAutomatizacao(endereco);
}

void TThreadLeitura::AbrirClienteAutomatizacao(const TEnderecoAutomatizacao& endereco)
{
    auto& cliente = FJanela.Links().cliente;
    if (cliente && cliente->Ativo() && cliente->Host() == endereco.host
        && cliente->Porta() == endereco.porta) {
        ssClientAutomatizacao = cliente.get();
        return;
    }
    cliente = std::make_unique<TClienteAutomatizacao>(FJanela.Slots().vRetornossClientAutomatizacao);
    ssClientAutomatizacao = cliente.get();
    QThread::msleep(250);
    ssClientAutomatizacao->Abrir(endereco.host, static_cast<quint16>(endereco.porta));
    ProcessarEventos(600);
    if (!ssClientAutomatizacao->Ativo())
        InterfaceOperador().Advertir("Porta de Comunicação parametrizada \"" + endereco.host + ":"
                                     + QString::number(endereco.porta)
                                     + "\" não existe ou está indisponível.");
}

void TThreadLeitura::AbrirServidorAutomatizacao(const TEnderecoAutomatizacao& endereco)
{
    auto& servidor = FJanela.Links().servidor;
    if (servidor && servidor->Ativo() && servidor->Porta() == endereco.porta) {
        ssServerAutomatizacao = servidor.get();
        return;
    }
    servidor = std::make_unique<TServidorAutomatizacao>(FJanela.Slots().vRetornossServerAutomatizacao);
    ssServerAutomatizacao = servidor.get();
    if (!ssServerAutomatizacao->Abrir(static_cast<quint16>(endereco.porta), endereco.host))
        InterfaceOperador().Advertir("Não foi possível abrir a porta de comunicação \""
                                     + ssServerAutomatizacao->Erro());
}

void TThreadLeitura::DesconectarThread()
{
    pesagemAtiva = false;
    if (ssServerAutomatizacao)
        QMetaObject::invokeMethod(ssServerAutomatizacao, &TServidorAutomatizacao::Fechar);
    if (ssClientAutomatizacao)
        QMetaObject::invokeMethod(ssClientAutomatizacao, &TClienteAutomatizacao::Fechar);
}

void TThreadLeitura::SolicitarParada()
{
    requestInterruption();
    FJanela.Slots().Acordar();
}

void TThreadLeitura::run()
{
    try {
        if (!FConexaoOrigem.isEmpty())
            TConexao::Clonar(FConexaoOrigem, FConexao);
        FJanela.LimparMonitoramento();
        Monitoragem("Inicio Processo - Execute ");
        FJanela.DefinirStatus(StatusPronto);
        Monitoragem("DSR: " + TagWrite + " = 1");
        ExecutarCiclo();
    } catch (const std::exception&) {
        TratarExcecao();
    }
    Limpar();
}

void TThreadLeitura::ExecutarCiclo()
{
    FJanela.LimparMonitoramento();
    Monitoragem("Inicio Processo - Execute ");
    FStringAnterior.clear();
    Monitoragem("Inicia While Inicial");
    while (!isInterruptionRequested()) {
        Monitoragem("ZeraVariaveisThread");
        ZeraVariaveisThread();
        FRetorno = LerRetorno();
        if (!FRetorno.isEmpty())
            ProcessarRetorno();
        if (!vERRO.isEmpty())
            ExecutarCaminhoErro();
    }
}

// Acknowledges, registers and answers one box.
void TThreadLeitura::ProcessarRetorno()
{
    Monitoragem("Valor Retorno GetValue(PLC) valido: " + FRetorno);
    FJanela.DefinirStatus("Processando Retorno...");
    Monitoragem("DSR: " + TagWrite + " = 0");
    Monitoragem("DTR: " + TagRead + " = 0");
    if (vEsteira == "Asuan")
        FStringAnterior = FRetorno;
    Monitoragem("Alimento String Anterior: " + FStringAnterior);
    if (!RegistrarCaixa())
        return;
    if (vEsteira == "Torfresma")
        ResponderEquipamento(RespostaOk);
    FJanela.DefinirStatus(StatusPronto);
    Monitoragem("DSR: " + TagWrite + " = 1");
    FJanela.ExecutaBotaoAtualizar();
    Monitoragem("Refresh Atualiza Tela");
}

void TThreadLeitura::ExecutarCaminhoErro()
{
    Monitoragem("Processo de ERRO");
    Monitoragem("Gerando Producao Automatica");
    const double idAuditoria = GravarAuditoriaErro();
    Monitoragem("Producao Automatica Gerado");
    if (vImprimiEtiquetaErro == 1) {
        Monitoragem("Inicio Impressao Erro");
        ImpressaoErro(1, idioma_padrao, QString::number(static_cast<qint64>(idAuditoria)));
        Monitoragem("Fim Impressao Erro");
    }
    if (vEsteira == "Torfresma")
        ResponderEquipamento("400: " + vERRO);
    FJanela.DefinirStatus(StatusPronto);
    Monitoragem("DSR: " + TagWrite + " = 1");
    FJanela.ExecutaBotaoAtualizar();
    Monitoragem("Refresh Atualiza Tela");
}

// An unexpected error ends the thread: the window learns it, one audit row records the box.
void TThreadLeitura::TratarExcecao()
{
    FJanela.DefinirFimThread(true, FJanela.OpcaoReiniciarMarcada());
    try {
        GravarAuditoriaExcecao();
    } catch (const std::exception& e) {
        Monitoragem(QString("Falha ao gravar a linha de auditoria: ") + e.what());
    }
    FJanela.ExecutaBotaoAtualizar();
}

void TThreadLeitura::ResponderEquipamento(const QString& texto)
{
    if (!ssServerAutomatizacao || !ssServerAutomatizacao->Responder(FOrigemRetorno, texto))
        throw EErro("Não foi possível responder ao equipamento: \"" + texto + "\"");
}

void TThreadLeitura::Limpar()
{
    pesagemAtiva = false;
    // Stopped by the window, the window decides about the links (a replaced thread keeps them
    // for the next one); ending on its own, the thread releases them.
    if (!isInterruptionRequested())
        DesconectarThread();
    for (TQuery* q : {&Q_CaixaUtilizada, &Q_PreEtiquetaCaixa, &Q_LinhaProducao, &Q_Parametros,
                      &Q_ValidarEtiqueta, &Q_InsereLoteEntrada, &Q_InsereProducao_Automatica,
                      &Q_OrdemProducaoDefault, &Q_Prioridade_OP, &Q_OrdemProducao, &Q_DetalhesProduto,
                      &Q_SituacaoItem, &Q_ProgressoItemUnidades, &Q_ProgressoItemPeso, &Q_FechaItem,
                      &Q_FabricaLinha, &Q_ParametroNumeroEtiqueta, &Q_Tara, &Q_DestinoAbateOrdemVenda,
                      &Q_DestinoAbateMercadoInterno, &Q_Layout_Ordem, &Q_Layout, &Q_PreEtiquetaAlfa})
        q->Desconectar();
    if (!FConexaoOrigem.isEmpty() && TConexao::Aberta(FConexao))
        TConexao::Fechar(FConexao);
    SalvarLog();
}

// The monitoring log's lines, in the temporary folder, named after the local time.
void TThreadLeitura::SalvarLog()
{
    const QString arquivo = PastaTemporaria() + "logEsteira"
                            + QDateTime::currentDateTime().toString("ddMMyyyy_HHmmss") + ".doc";
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text)) {
        InterfaceOperador().Registrar("Não foi possível gravar o log \"" + arquivo + "\": " + f.errorString());
        return;
    }
    QTextStream saida(&f);
    for (const QString& linha : FJanela.LinhasMonitoramento())
        saida << linha << '\n';
}

QString TThreadLeitura::LerRetorno()
{
    vERRO.clear();
    if (vEsteira == "Aplipack")
        return LerRetornoAplipack();
    if (vEsteira == "Torfresma")
        return LerRetornoTorfresma();
    FJanela.Slots().vRetornoComPortLeitor.Aguardar([](const QString&) { return false; }, Parar());
    return {};
}

// The next message of the Torfresma equipment, already in the box string layout.
QString TThreadLeitura::LerRetornoTorfresma()
{
    const TMensagemSlot mensagem = AguardarMensagem(FJanela.Slots().vRetornossServerAutomatizacao);
    FOrigemRetorno = mensagem.origem;
    return mensagem.texto;
}

// The next message of the Aplipack equipment, turned into the box string layout.
QString TThreadLeitura::LerRetornoAplipack()
{
    const QString mensagem = AguardarMensagem(FJanela.Slots().vRetornossClientAutomatizacao).texto;
    if (mensagem.isEmpty())
        return {};
    if (mensagem.contains("NO LEIDO")) {
        vERRO = ERRO_0023;
        return mensagem;
    }
    const QString caixa = MontarCaixaAplipack(mensagem);
    return vERRO.isEmpty() ? caixa : mensagem;
}

// The next automation message that differs from the last one taken (kept by the window across
// threads), or an empty one on a stop request.
TMensagemSlot TThreadLeitura::AguardarMensagem(TSlotEntrega& slot)
{
    TSlotEntrega& controle = FJanela.Slots().vControleValor;
    const QString anterior = controle.Ler().trimmed();
    const TMensagemSlot mensagem = slot.Aguardar(
        [&](const QString& t) { return !t.trimmed().isEmpty() && t.trimmed() != anterior; }, Parar());
    if (!mensagem.texto.isEmpty())
        controle.Gravar(mensagem.texto);
    return mensagem;
}

QString TThreadLeitura::MontarCaixaAplipack(const QString& mensagem)
{
    const QString codigo = mensagem.mid(2, 7);
    const QString textoPeso = mensagem.mid(20, 5);
    const QString gramas = TextoNumero(LerNumeroObrigatorio(QString(textoPeso).replace('.', ','), "Peso") * 1000);
    if (codigo.isEmpty() || codigo == "000000") {
        vERRO = ERRO_0001;
        return {};
    }
    if (textoPeso.isEmpty() || textoPeso == "00000" || textoPeso == "000000") {
        vERRO = ERRO_0002;
        return {};
    }
    Q_PreEtiquetaAlfa.ParamByName("id_alfa").AsString(codigo.isEmpty() ? QString("0") : codigo);
    Q_PreEtiquetaAlfa.Open();
    if (Q_PreEtiquetaAlfa.IsEmpty()) {
        vERRO = ERRO_0004;
        return {};
    }
    vLinhaProducao = static_cast<int>(Q_PreEtiquetaAlfa.FieldByName("id_linha_producao").AsInteger());
    Q_LinhaProducao.ParamByName("id_linha_producao").AsFloat(vLinhaProducao);
    Q_LinhaProducao.Open();
    if (Q_LinhaProducao.IsEmpty()) {
        vERRO = ERRO_0014;
        return {};
    }
    vImprimiEtiquetaErro = static_cast<int>(Q_LinhaProducao.FieldByName("imprime_etiqueta_erro").AsInteger());
    const double produto = LerNumeroObrigatorio(mensagem.mid(10, 6), "Código de produto");
    return CompletaZeros(TextoNumero(produto), 9)
           + CompletaZeros(Q_PreEtiquetaAlfa.FieldByName("id_pre_etiqueta").AsString(), 10) + "R" + "1"
           + mensagem.mid(16, 3) + "%" + gramas + "g";
}
