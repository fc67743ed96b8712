<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="pt_BR">
<context>
    <name>TF_Erro</name>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Copiar informações técnicas</source>
        <translation>Copy technical information</translation>
    </message>
    <message>
        <source>Fechar</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Mensagem</source>
        <translation>Message</translation>
    </message>
</context>
<context>
    <name>TF_MensagemPadrao</name>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>&amp;Sim</source>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <source>&amp;Não</source>
        <translation>&amp;No</translation>
    </message>
    <message>
        <source>Mensagem</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>nenhuma saída de som: o alarme é o aviso sonoro do sistema.</source>
        <translation>no sound output: the alarm is the system beep.</translation>
    </message>
</context>
<context>
    <name>TF_PesquisaGlobal</name>
    <message>
        <source>Conteúdo</source>
        <translation>Contains</translation>
    </message>
    <message>
        <source>Iniciado por</source>
        <translation>Starts with</translation>
    </message>
    <message>
        <source>Finalizado por</source>
        <translation>Ends with</translation>
    </message>
    <message>
        <source>Erro no filtro!</source>
        <translation>Filter error!</translation>
    </message>
</context>
<context>
    <name>TF_PesquisaGlobal5Report</name>
    <message>
        <source>Ativos</source>
        <translation>Active</translation>
    </message>
    <message>
        <source>Inativos</source>
        <translation>Inactive</translation>
    </message>
    <message>
        <source>Selecionar Todos</source>
        <translation>Select All</translation>
    </message>
    <message>
        <source>Desmarcar Todos</source>
        <translation>Unselect All</translation>
    </message>
    <message>
        <source>Inverter Seleção</source>
        <translation>Invert Selection</translation>
    </message>
    <message>
        <source>Informação</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Informe uma das situações, &quot;Ativo&quot; ou &quot;Inativo&quot; !</source>
        <translation>Choose one of the states, &quot;Active&quot; or &quot;Inactive&quot;!</translation>
    </message>
</context>
<context>
    <name>TF_PesquisaGlobalBase</name>
    <message>
        <source>&amp;Localizar</source>
        <translation>&amp;Find</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancela</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>Pesquisa </source>
        <translation>Search </translation>
    </message>
    <message>
        <source>Localiza um registro</source>
        <translation>Find a record</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancela</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Localizar</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>Erro</source>
        <translation>Error</translation>
    </message>
</context>
<context>
    <name>TF_PesquisaPorCampo</name>
    <message>
        <source>&amp;Maiúsculas</source>
        <translation>&amp;Uppercase</translation>
    </message>
    <message>
        <source>Mi&amp;núsculas</source>
        <translation>&amp;Lowercase</translation>
    </message>
    <message>
        <source>&amp;Idêntico</source>
        <translation>&amp;Exact</translation>
    </message>
</context>
<context>
    <name>TF_Preview</name>
    <message>
        <source>Largura da Página</source>
        <translation>Page Width</translation>
    </message>
    <message>
        <source>Página Inteira</source>
        <translation>Whole Page</translation>
    </message>
    <message>
        <source>Tamanho Normal</source>
        <translation>Normal Size</translation>
    </message>
    <message>
        <source>Visualização</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>Ir para a página ...</source>
        <translation>Go to page ...</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>&amp;Sair</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>Fechar a janela</source>
        <translation>Close the window</translation>
    </message>
    <message>
        <source>&amp;Imprime</source>
        <translation>&amp;Print</translation>
    </message>
    <message>
        <source>Imprimir o relatório</source>
        <translation>Print the report</translation>
    </message>
    <message>
        <source>Primeira página</source>
        <translation>First page</translation>
    </message>
    <message>
        <source>Página anterior</source>
        <translation>Previous page</translation>
    </message>
    <message>
        <source>Próxima página</source>
        <translation>Next page</translation>
    </message>
    <message>
        <source>Última página</source>
        <translation>Last page</translation>
    </message>
    <message>
        <source>Paginação</source>
        <translation>Pages</translation>
    </message>
    <message>
        <source>Imprime</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>Ir para página ...</source>
        <translation>Go to page ...</translation>
    </message>
    <message>
        <source>Sair</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Página %1 de %2</source>
        <translation>Page %1 of %2</translation>
    </message>
</context>
<context>
    <name>TF_ProcessarContabilizacaoInconsistencia</name>
    <message>
        <source>Empresa</source>
        <translation>Company</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Chave</source>
        <translation>Key</translation>
    </message>
    <message>
        <source>Espécie</source>
        <translation>Kind</translation>
    </message>
    <message>
        <source>Documento</source>
        <translation>Document</translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>&amp;Imprime</source>
        <translation>&amp;Print</translation>
    </message>
    <message>
        <source>Imprimir o relatório</source>
        <translation>Print the report</translation>
    </message>
    <message>
        <source>Inconsistências Contábeis</source>
        <translation>Accounting Inconsistencies</translation>
    </message>
    <message>
        <source>Total: </source>
        <translation>Total: </translation>
    </message>
</context>
<context>
    <name>TF_ProducaoAutomatizada</name>
    <message>
        <source>Produção Automática</source>
        <translation>Automatic Production</translation>
    </message>
    <message>
        <source>O processo de leitura não terminou a caixa em andamento: a estação é encerrada sem ela.</source>
        <translation>The reading process did not finish the box in progress: the station closes without it.</translation>
    </message>
    <message>
        <source>Linha de Produção</source>
        <translation>Production Line</translation>
    </message>
    <message>
        <source>Data de Produção</source>
        <translation>Production Date</translation>
    </message>
    <message>
        <source>Estação de Trabalho</source>
        <translation>Workstation</translation>
    </message>
    <message>
        <source>Iniciar</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Atualiza Informações</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>Tabela de Erros PLC/ERP</source>
        <translation>PLC/ERP Error Table</translation>
    </message>
    <message>
        <source>Legendas:</source>
        <translation>Legend:</translation>
    </message>
    <message>
        <source>Erros gerais</source>
        <translation>General errors</translation>
    </message>
    <message>
        <source>Caixa já utilizada</source>
        <translation>Box already used</translation>
    </message>
    <message>
        <source>Monitorar</source>
        <translation>Monitor</translation>
    </message>
    <message>
        <source>Reiniciar Processo Automaticamente</source>
        <translation>Restart Process Automatically</translation>
    </message>
    <message>
        <source>Parar</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>A estação não pode ser iniciada: </source>
        <translation>The station cannot be started: </translation>
    </message>
    <message>
        <source>Parado: </source>
        <translation>Stopped: </translation>
    </message>
    <message>
        <source>o nome da estação de trabalho não foi encontrado.</source>
        <translation>the workstation name was not found.</translation>
    </message>
    <message>
        <source>nenhuma linha de produção está selecionada.</source>
        <translation>no production line is selected.</translation>
    </message>
    <message>
        <source>a data de produção não foi informada.</source>
        <translation>the production date was not given.</translation>
    </message>
    <message>
        <source>Produção Automática - Asuan</source>
        <translation>Automatic Production - Asuan</translation>
    </message>
    <message>
        <source>Produção Automática - Conexão Balança/Leitor Serial</source>
        <translation>Automatic Production - Scale/Serial Reader Connection</translation>
    </message>
    <message>
        <source>Aguardando iniciar o processo...</source>
        <translation>Waiting to start the process...</translation>
    </message>
    <message>
        <source>TODAS</source>
        <translation>ALL</translation>
    </message>
    <message>
        <source>O usuário %1 não tem linhas de produção automatizadas: verifique as empresas permitidas e as linhas de produção do usuário.</source>
        <translation>User %1 has no automated production lines: check the user&apos;s permitted companies and production lines.</translation>
    </message>
    <message>
        <source>Linha de produção %1 não encontrada: ela não existe, não está ativa, não usa a esteira automatizada ou não é permitida ao usuário %2.</source>
        <translation>Production line %1 not found: it does not exist, is not active, does not use the automated conveyor or is not allowed to user %2.</translation>
    </message>
    <message>
        <source>Aguardando a pesagem...</source>
        <translation>Waiting for the weighing...</translation>
    </message>
    <message>
        <source>Parado</source>
        <translation>Stopped</translation>
    </message>
    <message>
        <source>A estação não foi iniciada: </source>
        <translation>The station was not started: </translation>
    </message>
    <message>
        <source>Reiniciando: </source>
        <translation>Restarting: </translation>
    </message>
    <message>
        <source>ERP Disponível - Aguardando Retorno...</source>
        <translation>ERP Available - Waiting for Return...</translation>
    </message>
    <message>
        <source>Processando Retorno...</source>
        <translation>Processing Return...</translation>
    </message>
    <message>
        <source>Tabela de Erros do PLC / ERP gravada em %1</source>
        <translation>PLC / ERP Error Table written to %1</translation>
    </message>
    <message>
        <source>- Iniciar / Parar o processo</source>
        <translation>- Start / Stop the process</translation>
    </message>
    <message>
        <source>Produção Automática - Esteira Torfresma</source>
        <translation>Automatic Production - Torfresma Conveyor</translation>
    </message>
    <message>
        <source>Produção Automática - Esteira Aplipack</source>
        <translation>Automatic Production - Aplipack Conveyor</translation>
    </message>
    <message>
        <source>A estação está em execução: clique em Parar (F10) antes de fechar a janela.</source>
        <translation>The station is running: click Stop (F10) before closing the window.</translation>
    </message>
    <message>
        <source>A grade não foi atualizada: </source>
        <translation>The grid was not refreshed: </translation>
    </message>
</context>
<context>
    <name>TF_Single_Form5</name>
    <message>
        <source>&amp;Sair</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>&lt;Inserir um Título&gt;</source>
        <translation>&lt;Insert a Title&gt;</translation>
    </message>
</context>
<context>
    <name>TModeloGrade</name>
    <message>
        <source>Registro</source>
        <translation>Record</translation>
    </message>
    <message>
        <source>Serial</source>
        <translation>Serial</translation>
    </message>
    <message>
        <source>Produto</source>
        <translation>Product</translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Peso Bruto</source>
        <translation>Gross Weight</translation>
    </message>
    <message>
        <source>Tara</source>
        <translation>Tare</translation>
    </message>
    <message>
        <source>Peso Liquido</source>
        <translation>Net Weight</translation>
    </message>
    <message>
        <source>Qtd</source>
        <translation>Qty</translation>
    </message>
    <message>
        <source>OP</source>
        <translation>PO</translation>
    </message>
    <message>
        <source>Número</source>
        <translation>Number</translation>
    </message>
    <message>
        <source>Mensagem</source>
        <translation>Message</translation>
    </message>
</context>
<context>
    <name>TRelatorioErros</name>
    <message>
        <source>Tabela de Erros do PLC / ERP</source>
        <translation>PLC / ERP Error Table</translation>
    </message>
    <message>
        <source>Código DataMatrix</source>
        <translation>DataMatrix Code</translation>
    </message>
    <message>
        <source>Descrição do Erro</source>
        <translation>Error Description</translation>
    </message>
    <message>
        <source>Emissão: </source>
        <translation>Issued: </translation>
    </message>
    <message>
        <source>Pag.: %1/%2</source>
        <translation>Page: %1/%2</translation>
    </message>
    <message>
        <source>Não foi possível gravar a tabela de erros em %1</source>
        <translation>The error table could not be written to %1</translation>
    </message>
    <message>
        <source>Exemplos de Leitura</source>
        <translation>Reading Examples</translation>
    </message>
</context>
</TS>
