// The page's worker: runs one varnik-cli command line in the engine on files it is given,
// in a folder of their names in the engine's memory file system, and sends back the exit
// status, what the command wrote, and every file of the report folder. Nothing is fetched.
/* global createVarnikEngine */
'use strict';

let enginePromise = null;
let runNumber = 0;

// The memory file system grows a file by an eighth past 1 MB, copying it each time: a report
// page of tens of MB written in pieces would be copied over and over. Doubled instead.
function doubleFileGrowth(module) {
    const MEMFS = module.FS.filesystems.MEMFS;
    const expand = MEMFS.expandFileStorage;
    MEMFS.expandFileStorage = (node, capacity) =>
        expand(node, Math.max(capacity, 2 * (node.contents ? node.contents.length : 0)));
    return module;
}

// A module of one function that returns a SIMD128 value: valid only where WebAssembly SIMD
// runs, which the engine is built for (every current browser has it; an older one could not
// even compile the engine, so it is told why instead).
const simdProbe = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 10, 1, 8,
                                  0, 65, 0, 253, 15, 253, 98, 11]);

function engine() {
    if (!enginePromise) {
        enginePromise = WebAssembly.validate(simdProbe)
            ? createVarnikEngine({print: () => {}, printErr: () => {}}).then(doubleFileGrowth)
            : Promise.reject(new Error('this browser does not run WebAssembly SIMD, which the page needs; ' +
                                       'a current Chrome, Edge, Firefox or Safari (16.4 or later) does'));
    }
    return enginePromise;
}

function progress(percent, stage) {
    postMessage({type: 'progress', percent, stage});
}

function run(module, args) {
    return JSON.parse(module.runCommand(JSON.stringify(args)));
}

function readFolder(FS, folder) {
    const files = {};
    if (!FS.analyzePath(folder).exists)
        return files;
    for (const name of FS.readdir(folder)) {
        const path = folder + '/' + name;
        if (FS.isFile(FS.stat(path).mode))
            files[name] = FS.readFile(path);
    }
    return files;
}

function removeFolder(FS, folder) {
    if (!FS.analyzePath(folder).exists)
        return;
    for (const name of FS.readdir(folder)) {
        if (name === '.' || name === '..')
            continue;
        const path = folder + '/' + name;
        if (FS.isDir(FS.stat(path).mode))
            removeFolder(FS, path);
        else
            FS.unlink(path);
    }
    FS.rmdir(folder);
}

function parsedProblems(text) {
    try {
        return JSON.parse(text);
    } catch (error) {
        return null; // a file check could not read: its message is on stderr
    }
}

async function handle(message) {
    progress(5, 'Starting the engine');
    const module = await engine();
    const FS = module.FS;
    // Each run in a folder of its own, so that the names the report records are the files'
    // own names, as when varnik-cli runs in the files' folder.
    const folder = '/run' + ++runNumber;
    FS.mkdir(folder);
    FS.chdir(folder);
    progress(15, 'Reading the files');
    for (const file of message.files) {
        const slash = file.name.lastIndexOf('/');
        if (slash > 0 && !FS.analyzePath(file.name.slice(0, slash)).exists)
            FS.mkdir(file.name.slice(0, slash));
        FS.writeFile(file.name, new Uint8Array(file.bytes));
    }
    progress(30, 'Running the analysis');
    const args = message.args.map((arg) => (arg === '@REPORT' ? folder + '/.report' : arg));
    const started = performance.now();
    const result = run(module, args);
    const seconds = (performance.now() - started) / 1000;
    progress(85, 'Reading the report');
    const report = readFolder(FS, folder + '/.report');
    let problems = null;
    if (message.checkOnly) {
        problems = parsedProblems(result.out);
        result.out = '';
    } else if (message.checkArgs && result.status !== 0) {
        progress(90, 'Looking for the problems of the files');
        problems = parsedProblems(run(module, message.checkArgs).out);
    }
    // The files and the report are the page's now: none stays in the engine's memory.
    FS.chdir('/');
    removeFolder(FS, folder);
    const transfer = Object.values(report).map((bytes) => bytes.buffer);
    // The run's time and the engine's memory, for the benchmark (web/bench).
    postMessage({type: 'done', status: result.status, out: result.out, err: result.err, report,
                 problems, seconds, memoryBytes: module.HEAP8.length}, transfer);
}

self.onmessage = (event) => {
    handle(event.data).catch((error) => {
        postMessage({type: 'failed', message: String(error && error.message ? error.message : error)});
    });
};
