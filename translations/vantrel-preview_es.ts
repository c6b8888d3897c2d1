<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES">
<context>
    <name>vantrel::TBatch</name>
    <message>
        <location filename="../src/app/batch.cpp" line="+68"/>
        <source>the id is empty</source>
        <translation>el id está vacío</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>the id %1 holds a control character</source>
        <translation>el id %1 contiene un carácter de control</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>the id %1 is longer than %2 bytes</source>
        <translation>el id %1 ocupa más de %2 bytes</translation>
    </message>
    <message>
        <location line="+37"/>
        <source>the list is empty; it needs a heading naming the columns id, date, amount, interest, period and term</source>
        <translation>la lista está vacía; necesita una cabecera que nombre las columnas id, date, amount, interest, period y term</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>line %1: the heading cannot be read: %2</source>
        <translation>línea %1: no se puede leer la cabecera: %2</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>line %1: the heading names the column %2 twice</source>
        <translation>línea %1: la cabecera nombra dos veces la columna %2</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>line %1: the heading names no column %2; it needs id, date, amount, interest, period and term</source>
        <translation>línea %1: la cabecera no nombra la columna %2; necesita id, date, amount, interest, period y term</translation>
    </message>
    <message>
        <location line="+26"/>
        <source>the row has %1 fields and the heading %2 (a comma in a value needs quotes)</source>
        <translation>la fila tiene %1 campos y la cabecera %2 (una coma dentro de un valor necesita comillas)</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>the id %1 gives the file name of line %2&apos;s loan</source>
        <translation>el id %1 da el nombre de archivo del préstamo de la línea %2</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>%1 is empty</source>
        <translation>%1 está vacío</translation>
    </message>
    <message>
        <location line="+51"/>
        <source>%1 is not accepted; it takes K/N, whole numbers with N at least 1 and K from 0 to N - 1</source>
        <translation>no se acepta %1; admite K/N, números enteros con N al menos 1 y K de 0 a N - 1</translation>
    </message>
    <message>
        <location line="+149"/>
        <source>the report was not completed</source>
        <translation>el informe no se completó</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>%1 was not written</source>
        <translation>no se escribió %1</translation>
    </message>
    <message>
        <location line="+58"/>
        <source>[%1/%2] line %3, %4</source>
        <translation>[%1/%2] línea %3, %4</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>%1: written</source>
        <translation>%1: escrito</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1: skipped, its files are complete</source>
        <translation>%1: omitido, sus archivos están completos</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1: failed: %2</source>
        <translation>%1: falló: %2</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>[%1] %2/%3 loans, %4 a second, %5 left</source>
        <translation>[%1] %2/%3 préstamos, %4 por segundo, faltan %5</translation>
    </message>
    <message>
        <location line="+61"/>
        <location line="+7"/>
        <source>--batch: cannot read %1: %2</source>
        <translation>--batch: no se puede leer %1: %2</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>--batch: %1</source>
        <translation>--batch: %1</translation>
    </message>
    <message>
        <location line="+30"/>
        <source>--out: %1 is a file; it takes a folder</source>
        <translation>--out: %1 es un archivo; admite una carpeta</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>line %1: skipped: %2</source>
        <translation>línea %1: omitida: %2</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>--out: cannot make the folder %1: %2</source>
        <translation>--out: no se puede crear la carpeta %1: %2</translation>
    </message>
    <message>
        <location line="+130"/>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>the list changed while the batch read it</source>
        <translation>la lista cambió mientras el lote la leía</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>the list could not be read again: %1</source>
        <translation>la lista no se pudo volver a leer: %1</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>%1 loans: %2 done, %3 skipped, %4 failed, in %5 (%6 a second)</source>
        <translation>%1 préstamos: %2 hechos, %3 omitidos, %4 fallidos, en %5 (%6 por segundo)</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>failed: line %1: %2</source>
        <translation>falló: línea %1: %2</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>failed: %1</source>
        <translation>falló: %1</translation>
    </message>
</context>
<context>
    <name>vantrel::TCli</name>
    <message>
        <location filename="../src/app/cli.cpp" line="+67"/>
        <source>YYYY-MM-DD</source>
        <translation>AAAA-MM-DD</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Loan: disbursement date, 1601-01-01 to 9999-12-31 (default 2023-05-07).</source>
        <translation>Préstamo: fecha del desembolso, de 1601-01-01 a 9999-12-31 (por omisión 2023-05-07).</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Loan: amount, digits only.</source>
        <translation>Préstamo: importe, solo dígitos.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Loan: interest per period in percent, digits only.</source>
        <translation>Préstamo: interés por periodo en tanto por ciento, solo dígitos.</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+25"/>
        <source>NAME</source>
        <translation>NOMBRE</translation>
    </message>
    <message>
        <location line="-24"/>
        <source>Loan: Diario, Semanal, Quincenal, Mensual or Anual (any case), or 0 to 4.</source>
        <translation>Préstamo: Diario, Semanal, Quincenal, Mensual o Anual (en mayúsculas o minúsculas), o de 0 a 4.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Loan: number of payments, 1 to 30 (default 1).</source>
        <translation>Préstamo: número de pagos, de 1 a 30 (por omisión 1).</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>KIND</source>
        <translation>TIPO</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Report: amortization (default), auto-paging or millimetre.</source>
        <translation>Informe: amortization (por omisión), auto-paging o millimetre.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Run the report at once and open its preview window (needs a display).</source>
        <translation>Hace el informe enseguida y abre su vista preliminar (necesita una pantalla).</translation>
    </message>
    <message>
        <location line="+2"/>
        <location line="+11"/>
        <location line="+12"/>
        <source>FILE</source>
        <translation>ARCHIVO</translation>
    </message>
    <message>
        <location line="-17"/>
        <location line="+22"/>
        <source>DIR</source>
        <translation>CARPETA</translation>
    </message>
    <message>
        <location line="-21"/>
        <source>Output: write each page as the preview draws it: DIR/page-1.png, ...</source>
        <translation>Salida: escribe cada página como la dibuja la vista preliminar: CARPETA/page-1.png, ...</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>PERCENT</source>
        <translation>PORCENTAJE</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Zoom of --png: 60 (default), 70, 80, 90 or 100.</source>
        <translation>Zoom de --png: 60 (por omisión), 70, 80, 90 o 100.</translation>
    </message>
    <message>
        <location line="-9"/>
        <source>Output: print the report into a PDF file (- for standard output).</source>
        <translation>Salida: imprime el informe en un archivo PDF (- para la salida estándar).</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Output: write the schedule rows as CSV (- for standard output): date, instalment, capital, interest, balance; dates as YYYY-MM-DD and numbers with a full stop, whatever the language.</source>
        <translation>Salida: escribe las filas de la tabla como CSV (- para la salida estándar): fecha, cuota, capital, interés, saldo; las fechas como AAAA-MM-DD y los números con punto decimal, sea cual sea el idioma.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Output: print the report on the named printer queue.</source>
        <translation>Salida: imprime el informe en la cola de impresión indicada.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Print the report&apos;s recorded commands, page by page and one a line, instead of showing or printing it.</source>
        <translation>Muestra las órdenes registradas del informe, página a página y una por línea, en lugar de mostrarlo o imprimirlo.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Batch: print one PDF per loan of a CSV list (- for standard input) into --out: a heading naming the columns id, date, amount, interest, period and term, then one loan a row.</source>
        <translation>Lote: imprime un PDF por cada préstamo de una lista CSV (- para la entrada estándar) en --out: una cabecera que nombra las columnas id, date, amount, interest, period y term, y luego un préstamo por fila.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Batch: the folder the files go into, DIR/ID.pdf for each loan; made when missing.</source>
        <translation>Lote: la carpeta donde van los archivos, DIR/ID.pdf para cada préstamo; se crea si no existe.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Batch: loans printed at once, 1 to 256 (default: the number of processors).</source>
        <translation>Lote: préstamos impresos a la vez, de 1 a 256 (por omisión, el número de procesadores).</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Batch: only the rows whose number (the first row 0) modulo N is K, to spread one list over N machines.</source>
        <translation>Lote: solo las filas cuyo número (la primera fila es la 0) módulo N es K, para repartir una lista entre N máquinas.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Batch: write each schedule&apos;s rows as DIR/ID.csv as well.</source>
        <translation>Lote: escribe también las filas de cada tabla como DIR/ID.csv.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Batch: skip the loans whose files are already complete.</source>
        <translation>Lote: omite los préstamos cuyos archivos ya están completos.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Show this text.</source>
        <translation>Muestra este texto.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Show the version.</source>
        <translation>Muestra la versión.</translation>
    </message>
    <message>
        <location line="+44"/>
        <source>--date: %1 is not accepted; it takes a date YYYY-MM-DD from 1601-01-01 to 9999-12-31</source>
        <translation>--date: no se acepta %1; admite una fecha AAAA-MM-DD de 1601-01-01 a 9999-12-31</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>--period: %1 is not accepted; it takes Diario, Semanal, Quincenal, Mensual or Anual (any case), or their numbers 0 to 4</source>
        <translation>--period: no se acepta %1; admite Diario, Semanal, Quincenal, Mensual o Anual (en mayúsculas o minúsculas), o sus números de 0 a 4</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>--term: %1 is not accepted; it takes a whole number of payments from 1 to 30</source>
        <translation>--term: no se acepta %1; admite un número entero de pagos de 1 a 30</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>--report: %1 is not accepted; it takes amortization, auto-paging or millimetre</source>
        <translation>--report: no se acepta %1; admite amortization, auto-paging o millimetre</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>--zoom: %1 is not accepted; it takes 60, 70, 80, 90 or 100</source>
        <translation>--zoom: no se acepta %1; admite 60, 70, 80, 90 o 100</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>--jobs: %1 is not accepted; it takes a whole number from 1 to %2</source>
        <translation>--jobs: no se acepta %1; admite un número entero de 1 a %2</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>--printer: the value is empty; it takes a printer queue name</source>
        <translation>--printer: el valor está vacío; admite el nombre de una cola de impresión</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>--png: the value is empty; it takes a folder</source>
        <translation>--png: el valor está vacío; admite una carpeta</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>--out: the value is empty; it takes a folder</source>
        <translation>--out: el valor está vacío; admite una carpeta</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1: the value is empty; it takes a file name</source>
        <translation>%1: el valor está vacío; admite un nombre de archivo</translation>
    </message>
    <message>
        <location line="+27"/>
        <source>--batch needs --out DIR, the folder its files go into</source>
        <translation>--batch necesita --out DIR, la carpeta donde van sus archivos</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>--batch takes every loan from its list; it cannot be combined with --date, --amount, --interest, --period, --term, --report, --preview, --pdf, --png, --zoom, --csv, --printer or --dump</source>
        <translation>--batch toma cada préstamo de su lista; no se puede combinar con --date, --amount, --interest, --period, --term, --report, --preview, --pdf, --png, --zoom, --csv, --printer ni --dump</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>--dump prints the recorded commands instead of showing or printing the report; it cannot be combined with --preview, --pdf, --png, --csv or --printer</source>
        <translation>--dump muestra las órdenes registradas en lugar de mostrar o imprimir el informe; no se puede combinar con --preview, --pdf, --png, --csv ni --printer</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>--pdf-ua makes the file of --pdf accessible; give --pdf FILE as well</source>
        <translation>--pdf-ua hace accesible el archivo de --pdf; indique también --pdf ARCHIVO</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>--zoom sets the zoom of --png; give --png DIR as well</source>
        <translation>--zoom fija el zoom de --png; indique también --png CARPETA</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>--pdf and --printer both say where the report prints; give one of them</source>
        <translation>--pdf y --printer indican los dos dónde se imprime el informe; indique solo uno</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>--preview opens the preview window; it cannot be combined with --pdf, --png, --csv or --printer</source>
        <translation>--preview abre la vista preliminar; no se puede combinar con --pdf, --png, --csv ni --printer</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>--csv writes the amortization schedule&apos;s rows; it needs --report amortization</source>
        <translation>--csv escribe las filas de la tabla de amortización; necesita --report amortization</translation>
    </message>
    <message>
        <location line="+46"/>
        <source>unset</source>
        <translation>sin definir</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>the display cannot be opened (DISPLAY %1, QT_QPA_PLATFORM %2): no window can be shown here; set DISPLAY to a running display, or use --pdf, --png, --csv or --printer, which need none</source>
        <translation>no se puede abrir la pantalla (DISPLAY %1, QT_QPA_PLATFORM %2): aquí no se puede mostrar ninguna ventana; asigne a DISPLAY una pantalla en marcha, o use --pdf, --png, --csv o --printer, que no necesitan ninguna</translation>
    </message>
    <message>
        <location line="+27"/>
        <location line="+84"/>
        <source>standard output</source>
        <translation>la salida estándar</translation>
    </message>
    <message>
        <location line="+55"/>
        <source>--png: cannot make the folder %1: %2</source>
        <translation>--png: no se puede crear la carpeta %1: %2</translation>
    </message>
    <message>
        <location line="+197"/>
        <source>%1 is no loan option</source>
        <translation>%1 no es una opción del préstamo</translation>
    </message>
    <message>
        <location line="+125"/>
        <source>The amortization report needs --amount, --interest and --period when it runs at once.
Outputs are put in place only when the whole run succeeds: a failed run leaves every file
as it was. Devices and FIFOs are written into as they stand; standard output (- or
/dev/stdout) and other open descriptors (/dev/fd/N) as they are open, so &gt;&gt; appends.
Without a display and without an output option, a sample schedule is written to a PDF
file and its path is printed. --dump prints the recorded commands, page by page, to
standard output.

Exit codes: 0 done; 1 the report or an output failed, or the reader of standard output
stopped early (told by nothing else); 2 a bad option, nothing written; 3 no display for
what was asked.
</source>
        <translation>La tabla de amortización necesita --amount, --interest y --period cuando se hace enseguida.
Las salidas se colocan solo cuando todo termina bien: si algo falla, cada archivo queda
como estaba. En los dispositivos y FIFO se escribe directamente; en la salida estándar (- o
/dev/stdout) y en otros descriptores abiertos (/dev/fd/N) tal como están abiertos, así que &gt;&gt;
añade al final.
Sin pantalla y sin opción de salida, se escribe una tabla de ejemplo en un archivo PDF
y se muestra su ruta. --dump muestra las órdenes registradas, página a página, en la
salida estándar.

Códigos de salida: 0 hecho; 1 falló el informe o una salida, o quien leía la salida estándar
dejó de leer antes del final (sin más aviso); 2 una opción incorrecta, no se escribió nada;
3 no hay pantalla para lo pedido.
</translation>
    </message>
    <message>
        <location line="-451"/>
        <source>try &apos;%1 --help&apos;</source>
        <translation>pruebe &apos;%1 --help&apos;</translation>
    </message>
    <message>
        <location line="-286"/>
        <source>Output: make the --pdf file (or each file of --batch) accessible: tagged for screen readers (title, loan lines, the schedule as a table) and declared PDF/UA-1.</source>
        <translation>Salida: hace accesible el archivo de --pdf (o cada archivo de --batch): etiquetado para lectores de pantalla (título, líneas del préstamo, la tabla de cuotas como tabla) y declarado PDF/UA-1.</translation>
    </message>
    <message>
        <location line="+171"/>
        <source>--out, --jobs, --shard, --csv-too and --resume belong to --batch; give --batch FILE as well</source>
        <translation>--out, --jobs, --shard, --csv-too y --resume son de --batch; indique también --batch ARCHIVO</translation>
    </message>
    <message>
        <location line="+205"/>
        <source>--printer: there is no printer queue named %1 (%2)</source>
        <translation>--printer: no hay ninguna cola de impresión llamada %1 (%2)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>no queues are installed</source>
        <translation>no hay colas instaladas</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>queues: %1</source>
        <translation>colas: %1</translation>
    </message>
    <message>
        <location line="+66"/>
        <source>the report did not run: a field is empty</source>
        <translation>el informe no se hizo: hay un campo vacío</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>the report was not completed</source>
        <translation>el informe no se completó</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>--pdf: %1 was not written</source>
        <translation>--pdf: no se escribió %1</translation>
    </message>
    <message>
        <location line="+89"/>
        <source>unknown option %1: options start with --</source>
        <translation>opción desconocida %1: las opciones empiezan por --</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>unknown option %1</source>
        <translation>opción desconocida %1</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>%1 needs a value; %2 after it is taken for an option (a value that starts with -- is written %1=VALUE)</source>
        <translation>%1 necesita un valor; %2, que le sigue, se toma por una opción (un valor que empieza por -- se escribe %1=VALOR)</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>unexpected argument %1: options start with --</source>
        <translation>argumento inesperado %1: las opciones empiezan por --</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>%1 is given twice</source>
        <translation>%1 aparece dos veces</translation>
    </message>
    <message>
        <location line="+46"/>
        <source>the amortization report needs --amount, --interest and --period; missing: %1</source>
        <translation>la tabla de amortización necesita --amount, --interest y --period; falta: %1</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>%1: %2 is a folder; it takes a file name</source>
        <translation>%1: %2 es una carpeta; admite un nombre de archivo</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>%1: the folder of %2 does not exist</source>
        <translation>%1: la carpeta de %2 no existe</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>--pdf and --csv name the same file</source>
        <translation>--pdf y --csv indican el mismo archivo</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>--png: %1 is a file; it takes a folder</source>
        <translation>--png: %1 es un archivo; admite una carpeta</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>%1: %2 is one of the page images of --png</source>
        <translation>%1: %2 es una de las imágenes de página de --png</translation>
    </message>
    <message>
        <location line="+72"/>
        <source>Opens the loan amortization form, filled with the values given. With an output option
the report is made at once, with no display and no dialog.</source>
        <translation>Abre el formulario de amortización del préstamo, con los valores indicados. Con una opción
de salida el informe se hace enseguida, sin pantalla y sin diálogos.</translation>
    </message>
    <message>
        <location line="+52"/>
        <source>--preview opens a window, and no display was found (set DISPLAY); --pdf, --png, --csv and --printer need none</source>
        <translation>--preview abre una ventana y no se encontró ninguna pantalla (asigne DISPLAY); --pdf, --png, --csv y --printer no necesitan ninguna</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>no display was found (set DISPLAY) and Qt&apos;s offscreen platform plugin is not installed, so nothing can be drawn</source>
        <translation>no se encontró ninguna pantalla (asigne DISPLAY) y el complemento de plataforma offscreen de Qt no está instalado, así que no se puede dibujar nada</translation>
    </message>
    <message>
        <location line="+67"/>
        <source>no display was found (set DISPLAY), and no folder takes the sample schedule: neither the current one nor %1</source>
        <translation>no se encontró ninguna pantalla (asigne DISPLAY) y ninguna carpeta admite la tabla de ejemplo: ni la actual ni %1</translation>
    </message>
    <message>
        <location line="+2"/>
        <source> nor </source>
        <translation> ni </translation>
    </message>
    <message>
        <location line="+3"/>
        <source>no display found, so the form cannot open; wrote a sample schedule to</source>
        <translation>no se encontró ninguna pantalla, así que el formulario no puede abrirse; se escribió una tabla de ejemplo en</translation>
    </message>
</context>
<context>
    <name>vantrel::TCsvReader</name>
    <message>
        <location filename="../src/app/csv_reader.cpp" line="+50"/>
        <source>the file is not UTF-8 text</source>
        <translation>el archivo no es texto UTF-8</translation>
    </message>
    <message>
        <location line="+71"/>
        <source>a quoted field is not closed</source>
        <translation>un campo entre comillas no se cierra</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>a quoted field goes on after its closing quote</source>
        <translation>un campo entre comillas sigue tras la comilla que lo cierra</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>a quote inside a field that is not quoted</source>
        <translation>una comilla dentro de un campo que no va entre comillas</translation>
    </message>
</context>
<context>
    <name>vantrel::TMainForm</name>
    <message>
        <location filename="../src/app/demos.cpp" line="+97"/>
        <source>The BeforePrint event executes just before outputting to the printer.</source>
        <translation>El evento BeforePrint se ejecuta justo antes de enviar a la impresora.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>The AfterPrint event executes just after issuing an EndDoc.
It does not execute if a print job is aborted.</source>
        <translation>El evento AfterPrint se ejecuta justo después de EndDoc.
No se ejecuta si se interrumpe un trabajo de impresión.</translation>
    </message>
    <message>
        <location filename="../src/app/main_form.cpp" line="+57"/>
        <source>Print Preview Amortizacion</source>
        <translation>Vista preliminar de amortización</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>set print properties</source>
        <translation>fijar las propiedades de impresión</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Fecha del Desembolso:</source>
        <translation>Fecha del Desembolso:</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Importe del Prestamo:</source>
        <translation>Importe del Prestamo:</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Interes:</source>
        <translation>Interes:</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Periodo:</source>
        <translation>Periodo:</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Plazo</source>
        <translation>Plazo</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>Auto Paging Demo</source>
        <translation>Demostración de paginación automática</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Manual Paging Demo</source>
        <translation>Demostración de paginación manual</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Landscape Printing</source>
        <translation>Impresión apaisada</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Legal Size Paper</source>
        <translation>Papel tamaño Legal</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Special Test</source>
        <translation>Prueba especial</translation>
    </message>
    <message>
        <location line="+29"/>
        <source>A loan&apos;s fields and the button that shows its amortization schedule</source>
        <translation>Los datos de un préstamo y el botón que muestra su cuadro de amortización</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The program&apos;s title</source>
        <translation>El título del programa</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Schedule preview</source>
        <translation>Vista preliminar del cuadro</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Shows the amortization schedule of the loan below in a preview window</source>
        <translation>Muestra el cuadro de amortización del préstamo de abajo en una vista preliminar</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Loan</source>
        <translation>Préstamo</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>The loan&apos;s fields</source>
        <translation>Los datos del préstamo</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The label of the disbursement date</source>
        <translation>La etiqueta de la fecha del desembolso</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Disbursement date</source>
        <translation>Fecha del desembolso</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The day the loan is paid out; the first period begins then</source>
        <translation>El día en que se entrega el préstamo; el primer periodo empieza entonces</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Previous month</source>
        <translation>Mes anterior</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Shows the month before in the calendar</source>
        <translation>Muestra el mes anterior en el calendario</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Next month</source>
        <translation>Mes siguiente</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Shows the month after in the calendar</source>
        <translation>Muestra el mes siguiente en el calendario</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Month</source>
        <translation>Mes</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Chooses the calendar&apos;s month</source>
        <translation>Elige el mes del calendario</translation>
    </message>
    <message>
        <location line="+2"/>
        <location line="+2"/>
        <source>Year</source>
        <translation>Año</translation>
    </message>
    <message>
        <location line="-2"/>
        <location line="+2"/>
        <source>Chooses the calendar&apos;s year</source>
        <translation>Elige el año del calendario</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Days of the month</source>
        <translation>Días del mes</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The disbursement date is the day chosen here</source>
        <translation>La fecha del desembolso es el día elegido aquí</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The label of the loan&apos;s amount</source>
        <translation>La etiqueta del importe del préstamo</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Loan amount</source>
        <translation>Importe del préstamo</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>The amount lent, in digits</source>
        <translation>El importe prestado, en cifras</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The label of the interest</source>
        <translation>La etiqueta del interés</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Interest</source>
        <translation>Interés</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The interest per period in per cent, in digits</source>
        <translation>El interés por periodo en tanto por ciento, en cifras</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The label of the period</source>
        <translation>La etiqueta del periodo</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Period</source>
        <translation>Periodo</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>How often a payment falls due: daily, weekly, fortnightly, monthly or yearly</source>
        <translation>Cada cuánto vence un pago: diario, semanal, quincenal, mensual o anual</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The label of the term</source>
        <translation>La etiqueta del plazo</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+1"/>
        <source>Term</source>
        <translation>Plazo</translation>
    </message>
    <message>
        <location line="-1"/>
        <location line="+1"/>
        <source>The number of payments, 1 to 30</source>
        <translation>El número de pagos, de 1 a 30</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Shows the automatic paging demonstration report</source>
        <translation>Muestra el informe de demostración de paginación automática</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Shows the manual paging demonstration report</source>
        <translation>Muestra el informe de demostración de paginación manual</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The reports are printed across the sheet</source>
        <translation>Los informes se imprimen a lo ancho de la hoja</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The reports are printed on legal size paper</source>
        <translation>Los informes se imprimen en papel de tamaño legal</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Shows the report measured in millimetres</source>
        <translation>Muestra el informe medido en milímetros</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Logo</source>
        <translation>Logotipo</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>The picture the demonstration reports print</source>
        <translation>La imagen que imprimen los informes de demostración</translation>
    </message>
    <message>
        <location filename="../src/app/number_text.cpp" line="+127"/>
        <source>%1 is empty: enter a whole number.</source>
        <translation>%1 está vacío: escriba un número entero.</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>%1 %2 is not a whole number: only the digits 0 to 9 are accepted.</source>
        <translation>%1 %2 no es un número entero: solo se aceptan los dígitos del 0 al 9.</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>%1 %2 is too large: values up to about %3 are accepted.</source>
        <translation>%1 %2 es demasiado grande: se aceptan valores hasta unos %3.</translation>
    </message>
    <message>
        <location filename="../src/app/report.cpp" line="+65"/>
        <source>Plazo &quot;%1&quot; is not a number of payments: enter a whole number from 1 to 30.</source>
        <translation>Plazo «%1» no es un número de pagos: escriba un número entero de 1 a 30.</translation>
    </message>
    <message>
        <location filename="../src/app/report_run.cpp" line="+30"/>
        <location line="+2"/>
        <source>an unexpected error occurred</source>
        <translation>se produjo un error inesperado</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>The report could not be completed.
%1</source>
        <translation>No se pudo completar el informe.
%1</translation>
    </message>
    <message>
        <location filename="../src/app/report.cpp" line="+141"/>
        <source>Importe del Prestamo</source>
        <translation>Importe del Prestamo</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Interes</source>
        <translation>Interes</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Importe del Prestamo &quot;%1&quot; at Interes &quot;%2&quot; gives amounts too large to compute: enter a smaller amount or interest.</source>
        <translation>Importe del Prestamo «%1» con Interes «%2» da importes demasiado grandes para calcularlos: escriba un importe o un interés menor.</translation>
    </message>
    <message>
        <location line="+31"/>
        <source>The logo %1 could not be read: %2</source>
        <translation>No se pudo leer el logotipo %1: %2</translation>
    </message>
</context>
<context>
    <name>vantrel::TOutputFile</name>
    <message>
        <location filename="../src/app/page_export.cpp" line="+151"/>
        <source>cannot write %1: %2</source>
        <translation>no se puede escribir %1: %2</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>the report could not be printed</source>
        <translation>no se pudo imprimir el informe</translation>
    </message>
</context>
</TS>
