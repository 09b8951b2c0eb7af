// The page: the files and options chosen, turned into the command line varnik-cli would be
// given, run by the engine in a worker; then the Notes, the report page and its folder as a
// zip, or the located problems of the files. No figure is computed here.
/* global fflate, VarnikWorkerSource */
'use strict';

const timedExtensions = ['.boris', '.boris.gz', '.eaf', '.csv', '.tsv', '.xlsx', '.ods', '.opf', '.textgrid'];

const byId = (id) => document.getElementById(id);
const chosen = []; // File objects, in the order chosen
let worker = null;
let workerUrl = null;
let reportFiles = null;
let running = false;

function isTimedSource(name) {
    const lower = name.toLowerCase();
    return timedExtensions.some((extension) => lower.endsWith(extension));
}

// Timed when every file is a timed source; a pair of event files otherwise.
function detectedKind() {
    return chosen.length > 0 && chosen.every((file) => isTimedSource(file.name)) ? 'timed' : 'pair';
}

function showKind() {
    const timed = byId('kind').value === 'timed';
    for (const element of document.querySelectorAll('.timed-only'))
        element.hidden = !timed;
    for (const element of document.querySelectorAll('.pair-only'))
        element.hidden = timed;
}

function listChosen() {
    const list = byId('chosen');
    list.replaceChildren();
    chosen.forEach((file, index) => {
        const item = document.createElement('li');
        item.append(file.name + ' (' + file.size.toLocaleString('en') + ' bytes) ');
        const remove = document.createElement('button');
        remove.type = 'button';
        remove.textContent = 'Remove';
        remove.setAttribute('aria-label', 'Remove ' + file.name);
        remove.addEventListener('click', () => {
            chosen.splice(index, 1);
            filesChanged();
            byId('files').focus(); // the button is gone: the keyboard goes on from the chooser
        });
        item.append(remove);
        list.append(item);
    });
    byId('no-files').hidden = chosen.length > 0;
}

function filesChanged() {
    listChosen();
    byId('kind').value = detectedKind();
    showKind();
    say(chosen.length === 0 ? 'Choose files to begin.'
                            : chosen.length + (chosen.length === 1 ? ' file' : ' files') + ' chosen.');
}

function addFiles(files) {
    for (const file of files)
        chosen.push(file);
    filesChanged();
}

function counted(count, word) {
    return count + ' ' + word + (count === 1 ? ' is' : 's are');
}

function say(text) {
    byId('status').textContent = text;
}

// The options whose value differs from varnik-cli's default, as its arguments.
function optionArguments(kind) {
    const args = [];
    for (const element of document.querySelectorAll('[data-option]')) {
        if (element.closest('[hidden]') || (kind === 'pair' && element.closest('.timed-only')))
            continue;
        const value = element.value.trim();
        if (value !== element.dataset.default)
            args.push(element.dataset.option, value);
    }
    for (const element of document.querySelectorAll('[data-flag]')) {
        if (element.checked && !element.closest('[hidden]'))
            args.push(...element.dataset.flag.split(' '));
    }
    return args;
}

// Each file under its own name; two of one name (the same file name from two observers'
// folders) each in a folder of its own.
function placedNames() {
    const clash = new Set(chosen.map((file) => file.name)).size < chosen.length;
    return chosen.map((file, index) => (clash ? String(index + 1) + '/' + file.name : file.name));
}

function commandLines() {
    const kind = byId('kind').value;
    const names = placedNames();
    const options = optionArguments(kind);
    if (kind === 'timed')
        return {args: ['timed', ...names, ...options, '--report-dir', '@REPORT'], checkArgs: null};
    if (names.length === 1) // one event file: its problems, as varnik-cli check lists them
        return {args: ['check', '--format', 'json', ...names], checkOnly: true};
    return {
        args: [...options, '--report-dir', '@REPORT', ...names],
        checkArgs: ['check', '--format', 'json', ...names],
    };
}

function startWorker() {
    if (!workerUrl)
        workerUrl = URL.createObjectURL(new Blob([VarnikWorkerSource], {type: 'text/javascript'}));
    worker = new Worker(workerUrl);
    worker.onmessage = (event) => received(event.data);
    worker.onerror = (event) => {
        worker.terminate();
        worker = null;
        finish();
        say('The engine stopped: ' + (event.message || 'an unknown error') + '.');
    };
}

function setRunning(on) {
    running = on;
    byId('run').disabled = on;
    byId('cancel').disabled = !on;
}

async function run() {
    if (running)
        return;
    const kind = byId('kind').value;
    if (kind === 'pair' && chosen.length > 2) {
        say('A pair run takes two event files: the first observer\'s, then the second\'s.');
        return;
    }
    if (chosen.length === 0) {
        say('Choose the sources first.');
        return;
    }
    clearResults();
    setRunning(true);
    byId('progress').value = 0;
    say('Reading the files…');
    const names = placedNames();
    const files = [];
    for (let i = 0; i < chosen.length; ++i)
        files.push({name: names[i], bytes: await chosen[i].arrayBuffer()});
    if (!worker)
        startWorker();
    worker.postMessage({files, ...commandLines()}, files.map((file) => file.bytes));
}

function cancel() {
    if (!running)
        return;
    worker.terminate();
    worker = null;
    finish();
    byId('progress').value = 0;
    say('Cancelled: nothing was run to its end.');
}

function finish() {
    setRunning(false);
}

function received(message) {
    if (message.type === 'progress') {
        byId('progress').value = message.percent;
        say(message.stage + '…');
        return;
    }
    finish();
    byId('progress').value = 100;
    if (message.type === 'failed') {
        // An engine that stopped half way is not used again: the next run starts a new one.
        worker.terminate();
        worker = null;
        say('The engine stopped: ' + message.message);
        return;
    }
    showResult(message);
}

function clearResults() {
    reportFiles = null;
    byId('results').hidden = true;
    for (const id of ['problems-block', 'messages-block', 'report-block', 'notes-block'])
        byId(id).hidden = true;
    byId('problems').tBodies[0].replaceChildren();
    byId('report').removeAttribute('srcdoc');
}

function showProblems(problems) {
    const body = byId('problems').tBodies[0];
    for (const problem of problems) {
        const row = document.createElement('tr');
        for (const value of [problem.file, problem.line, problem.column, problem.severity, problem.message]) {
            const cell = document.createElement('td');
            cell.textContent = value === null || value === undefined ? '' : String(value);
            row.append(cell);
        }
        body.append(row);
    }
    byId('problems-block').hidden = problems.length === 0;
}

function showResult(message) {
    byId('results').hidden = false;
    byId('status').dataset.seconds = String(message.seconds);
    byId('status').dataset.memoryBytes = String(message.memoryBytes);
    const decoder = new TextDecoder();
    if (message.out) {
        byId('notes').textContent = message.out;
        byId('notes-block').hidden = false;
    }
    if (message.err) {
        byId('messages').textContent = message.err;
        byId('messages-block').hidden = false;
    }
    if (message.problems)
        showProblems(message.problems);
    const names = Object.keys(message.report);
    if (names.length > 0) {
        reportFiles = message.report;
        byId('report').srcdoc = decoder.decode(message.report['report.html'] || new Uint8Array());
        byId('report-block').hidden = false;
    }
    const kappa = /^Kappa = .*$/m.exec(message.out || '');
    if (message.problems && message.problems.length === 0)
        say('No problem found in the file.');
    else if (message.status === 0 && !message.problems)
        say('Done: ' + (kappa ? kappa[0] : 'the run ended') + '.');
    else if (message.problems && message.status !== 0)
        say('The files were refused: ' + counted(message.problems.length, 'problem') + ' listed below.');
    else if (message.problems)
        say(counted(message.problems.length, 'warning') + ' listed below.');
    else
        say('The run stopped: see the messages below.');
    byId('results-heading').focus();
}

function download() {
    if (!reportFiles)
        return;
    const folder = {};
    for (const [name, bytes] of Object.entries(reportFiles))
        folder['report/' + name] = bytes;
    const zip = fflate.zipSync(folder, {level: 6, mtime: new Date('2000-01-01T00:00:00')});
    const url = URL.createObjectURL(new Blob([zip], {type: 'application/zip'}));
    const link = document.createElement('a');
    link.href = url;
    link.download = 'varnik-report.zip';
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 1000);
}

function setUp() {
    byId('files').addEventListener('change', (event) => {
        addFiles(event.target.files);
        event.target.value = '';
    });
    const zone = byId('drop-zone');
    zone.addEventListener('dragover', (event) => {
        event.preventDefault();
        zone.classList.add('over');
    });
    zone.addEventListener('dragleave', () => zone.classList.remove('over'));
    zone.addEventListener('drop', (event) => {
        event.preventDefault();
        zone.classList.remove('over');
        addFiles(event.dataTransfer.files);
    });
    byId('kind').addEventListener('change', showKind);
    byId('run').addEventListener('click', run);
    byId('cancel').addEventListener('click', cancel);
    byId('download').addEventListener('click', download);
    byId('results-heading').tabIndex = -1;
    filesChanged();
}

setUp();
