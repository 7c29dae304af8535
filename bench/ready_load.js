// The web client's way of reading a Ready, for the side by side comparison
// with bench/ready_load.cpp: JSON.parse of the frame and a Map keyed by id
// for each list (members by "server:user"). Same output and the same memory
// figures as the C++ side; "heap" here is V8's heapUsed plus external
// memory after a collection.
//
//   node --expose-gc bench/ready_load.js FILE [LOADS]
'use strict';

const fs = require('fs');

function statusMb(field) {
    const line = fs.readFileSync('/proc/self/status', 'utf8')
        .split('\n').find((l) => l.startsWith(field + ':'));
    return line ? parseInt(line.slice(field.length + 1), 10) / 1024 : 0;
}

function heapMb() {
    const usage = process.memoryUsage();
    return (usage.heapUsed + usage.external) / (1024 * 1024);
}

function load(text) {
    const frame = JSON.parse(text);
    const byId = (list) => new Map((list || []).map((o) => [o._id, o]));
    return {
        users: byId(frame.users),
        servers: byId(frame.servers),
        channels: byId(frame.channels),
        members: new Map((frame.members || []).map((m) => [`${m._id.server}:${m._id.user}`, m])),
    };
}

const [file, loadsArg] = process.argv.slice(2);
if (!file) {
    process.stderr.write('usage: node --expose-gc ready_load.js FILE [LOADS]\n');
    process.exit(2);
}
const loads = Math.max(1, parseInt(loadsArg || '5', 10));
const text = fs.readFileSync(file, 'utf8');
global.gc();
const rssBefore = statusMb('VmRSS');
const heapBefore = heapMb();
fs.writeFileSync('/proc/self/clear_refs', '5');

let start = performance.now();
let state = load(text);
const first = performance.now() - start;
const peak = statusMb('VmHWM') - rssBefore;
global.gc();
const held = statusMb('VmRSS') - rssBefore;
const heap = heapMb() - heapBefore;
const members = state.members.size;

const later = [];
for (let i = 1; i < loads; ++i) {
    state = null;
    start = performance.now();
    state = load(text);
    later.push(performance.now() - start);
}
console.log(JSON.stringify({
    side: 'node', bytes: Buffer.byteLength(text), members, first_ms: +first.toFixed(1),
    later_ms: later.map((ms) => +ms.toFixed(1)), held_mb: +held.toFixed(1),
    peak_mb: +peak.toFixed(1), heap_mb: +heap.toFixed(1),
}));
