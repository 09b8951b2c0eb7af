// One run of a generated pair (bench/generate_pair, 1M events by default) in the page, in
// Debian's chromium, against varnik-cli on the same files and options (--report-dir, the
// default interval and null): prints both times and their ratio, and the engine's memory
// against the files' size. The page's time is that of the command in its worker (one thread,
// so its CPU time on an idle machine; other work on the machine lengthens it, hence the load
// printed beside it, and the worker thread's CPU time); varnik-cli's is its user and system
// CPU time.
//   node web/bench/page_bench.mjs [EVENTS]   (after scripts/web.sh and the native build)
import {spawnSync} from 'node:child_process';
import {mkdtempSync, readdirSync, readFileSync, rmSync, statSync} from 'node:fs';
import {createRequire} from 'node:module';
import {availableParallelism, loadavg, tmpdir} from 'node:os';
import {dirname, join, resolve} from 'node:path';
import {fileURLToPath, pathToFileURL} from 'node:url';

const require = createRequire(import.meta.url);
const {chromium} = require('playwright-core');
const root = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');
const build = process.env.VARNIK_BUILD_DIR || join(root, 'build');
const events = process.argv[2] || '1000000';
const work = mkdtempSync(join(tmpdir(), 'varnik-page-bench-'));
const files = [join(work, 'observer1.qvf'), join(work, 'observer2.qvf')];

spawnSync(join(build, 'bench', 'generate_pair'), ['--events', events, ...files], {stdio: 'inherit'});
const bytes = files.reduce((sum, file) => sum + statSync(file).size, 0);

const timed = spawnSync('/usr/bin/time', ['-f', '%U %S %M', join(build, 'cli', 'varnik-cli'), '--report-dir',
                                          join(work, 'report'), 'observer1.qvf', 'observer2.qvf'],
                        {cwd: work, env: {...process.env, LC_ALL: 'C'}});
const [user, system, kilobytes] = timed.stderr.toString().trim().split('\n').pop().split(' ').map(Number);
const cliSeconds = user + system;
const cliKappa = /^Kappa = .*$/m.exec(timed.stdout.toString())[0];

// The fields of /proc/PID/stat (or a thread's) after its name, which may hold spaces.
const statFields = (path) => readFileSync(path, 'utf8').replace(/^.*\) /s, '').split(' ');

// The CPU time of the worker threads of the browser this script started: the page's worker,
// started for this run, from the engine's start to the report's return (more than the command
// alone), whatever else the machine is doing.
function workerThreadSeconds() {
    const ticks = Number(spawnSync('getconf', ['CLK_TCK']).stdout.toString());
    const pids = readdirSync('/proc').filter((name) => /^\d+$/.test(name));
    const parentOf = new Map();
    for (const pid of pids) {
        try {
            parentOf.set(pid, statFields(`/proc/${pid}/stat`)[1]);
        } catch {
            // gone meanwhile
        }
    }
    const ours = (pid) =>
        parentOf.has(pid) && (parentOf.get(pid) === String(process.pid) || ours(parentOf.get(pid)));
    let total = 0;
    for (const pid of pids.filter(ours)) {
        for (const tid of readdirSync(`/proc/${pid}/task`)) {
            if (readFileSync(`/proc/${pid}/task/${tid}/comm`, 'utf8').startsWith('DedicatedWorker')) {
                const fields = statFields(`/proc/${pid}/task/${tid}/stat`);
                total += (Number(fields[11]) + Number(fields[12])) / ticks;
            }
        }
    }
    return total;
}

const browser = await chromium.launch({executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
                                       args: ['--no-sandbox']});
const page = await browser.newPage();
await page.goto(pathToFileURL(join(root, 'web', 'page', 'index.html')).href);
await page.setInputFiles('#files', files);
await page.click('#run');
await page.waitForFunction(() => document.getElementById('status').dataset.seconds !== undefined, null,
                           {timeout: 600000});
const status = await page.$eval('#status', (element) => ({...element.dataset, text: element.textContent}));
const workerSeconds = workerThreadSeconds();
await browser.close();
rmSync(work, {recursive: true, force: true});

const pageSeconds = Number(status.seconds);
console.log(`${events} events, files ${(bytes / 1e6).toFixed(1)} MB`);
console.log(`load average ${loadavg()[0].toFixed(1)} on ${availableParallelism()} processors`);
console.log(`varnik-cli: ${cliSeconds.toFixed(2)} s CPU, ${(kilobytes / 1e3).toFixed(0)} MB resident; ${cliKappa}`);
console.log(`page:       ${pageSeconds.toFixed(2)} s, engine memory ${(Number(status.memoryBytes) / 1e6).toFixed(0)} MB; ${status.text}`);
console.log(`page's worker thread: ${workerSeconds.toFixed(2)} s CPU (the whole run in the worker)`);
console.log(`time ratio page / varnik-cli: ${(pageSeconds / cliSeconds).toFixed(2)}`);
console.log(`CPU ratio page's worker thread / varnik-cli: ${(workerSeconds / cliSeconds).toFixed(2)}`);
console.log(`engine memory / files: ${(Number(status.memoryBytes) / bytes).toFixed(2)}`);
